#!/usr/bin/env python3
"""Runs the shell examples of the documents and compares what they print.

Every ```console block of a document is a shell session: a line starting with "$ " is a
command, the lines after it up to the next command are what it prints (standard output
and standard error together). The commands of one document run in order, with bash, in
one fresh folder, with the built tools first on PATH and a fresh settings store
(PAVOREL_SETTINGS_DB), so that an example runs as a reader pasting it would see it.

usage: check-doc-examples.py --tool-dir DIR FILE...
"""

import argparse
import os
import subprocess
import sys
import tempfile


def sessions(path):
    """The (line number, command, expected lines) of every example in the file."""
    examples = []
    inside = False
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip("\n")
            if not inside:
                inside = line.strip() == "```console"
                continue
            if line.strip() == "```":
                inside = False
            elif line.startswith("$ "):
                examples.append((number, line[2:], []))
            elif examples:
                examples[-1][2].append(line)
    return examples


def check(path, tool_dir):
    failures = 0
    with tempfile.TemporaryDirectory(prefix="pavorel-docs-") as folder:
        env = dict(os.environ)
        env["PATH"] = tool_dir + os.pathsep + env.get("PATH", "")
        env["PAVOREL_SETTINGS_DB"] = os.path.join(folder, "settings.db")
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        env["LC_ALL"] = "C.UTF-8"
        for number, command, expected in sessions(path):
            run = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, timeout=60)
            actual = run.stdout.split("\n")
            if actual and actual[-1] == "":
                actual.pop()
            if actual != expected:
                failures += 1
                print(f"{path}:{number}: $ {command}")
                print("  expected:\n" + "".join(f"    {l}\n" for l in expected), end="")
                print("  actual:\n" + "".join(f"    {l}\n" for l in actual), end="")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool-dir", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    failures = sum(check(path, os.path.abspath(args.tool_dir)) for path in args.files)
    count = sum(len(sessions(path)) for path in args.files)
    if failures:
        print(f"{failures} of {count} document examples print something else")
        return 1
    print(f"every document example ran as written ({len(args.files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
