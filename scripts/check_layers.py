#!/usr/bin/env python3
"""Checks every #include under src/ (and tests/<folder>/) against the folders' DEPS files.

A DEPS file sits in every folder of src/ that holds C++ files. Its lines:

    # a comment
    +document                      the folder may include headers of src/document/ (and below)
    -platform/qt                   it may not include headers of src/platform/qt/
    ~app because <reason>          allowed for now: it passes, and is reported as a warning
    +<posix> because <reason>      system header groups: <qt>, <x11>, <sqlite>, <idn2>, <systemd>, <openssl>, <posix>
    tests: +platform/sim           a loosening for the folder's tests (tests/<folder>/) only

Any rule may end in "because <reason>"; a "~" rule must. A folder inherits the rules of the
DEPS files above it (src/DEPS first); the rule naming the longest folder prefix of an include
decides, and a deeper file wins a tie. A folder may always include its own headers. What no
rule allows is forbidden. A "namespace pav::<folder> {" opened in another folder (to declare a
type of that folder without its header) is judged as an include of that folder.

  check-layers.sh                 check; exit 1 naming file, line, include and rule
  check-layers.sh --graph         print the layer graph (mermaid) made from the DEPS files
  check-layers.sh --write-docs    write that graph into docs/design.md
  check-layers.sh --root DIR      check another tree (the checker's own test uses it)
"""

import os
import re
import sys

GRAPH_BEGIN = "<!-- layer graph: made by scripts/check-layers.sh --write-docs from the DEPS files -->"
GRAPH_END = "<!-- end of layer graph -->"

# System headers that only some layers may include. Anything else in <...> is the C++
# standard library (or a test framework) and is free to use.
SYSTEM_GROUPS = {
    "qt": re.compile(r"^Q[A-Za-z]*(/|$)|^qt[A-Za-z]*/"),
    "x11": re.compile(r"^(X11|xcb)/"),
    "sqlite": re.compile(r"^sqlite3\.h$"),
    "idn2": re.compile(r"^idn2\.h$"),
    "systemd": re.compile(r"^systemd/"),
    "openssl": re.compile(r"^openssl/"),
    "posix": re.compile(
        r"^(unistd|fcntl|pwd|grp|dirent|poll|signal|spawn|termios|dlfcn|pthread|syslog|"
        r"stdlib|fnmatch|glob|wordexp|iconv|langinfo|libgen)\.h$|^(sys|arpa|netinet|net)/"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A namespace opened to forward-declare another layer's type ("namespace pav::app { struct
# Program; }") reaches that layer as surely as its include does.
NAMESPACE = re.compile(r"^\s*namespace\s+pav::([a-z_]+(?:::[a-z_]+)*)\s*\{")
RULE = re.compile(r"^(tests:\s*)?([+~-])\s*(<[a-z0-9]+>|[A-Za-z0-9_./-]+)\s*(?:because\s+(.*))?$")
CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


class Rule:
    def __init__(self, kind, target, reason, origin, line, for_tests):
        self.kind, self.target, self.reason = kind, target, reason
        self.origin, self.line, self.for_tests = origin, line, for_tests

    def text(self):
        return ("tests: " if self.for_tests else "") + self.kind + self.target

    def where(self):
        return f"{self.origin}:{self.line}: {self.text()}"


class Checker:
    def __init__(self, root):
        self.root = root
        self.src = os.path.join(root, "src")
        self.errors = []
        self.warnings = []
        self.rules = {}  # folder (relative to src/, "" for src/) -> [Rule]
        self.used_for_now = {}

    def rel(self, path):
        return os.path.relpath(path, self.root)

    # ---- reading the rules -------------------------------------------------------------

    def folders(self):
        """Every folder of src/ (relative), with whether it holds C++ files."""
        for dirpath, dirnames, filenames in os.walk(self.src):
            dirnames.sort()
            folder = os.path.relpath(dirpath, self.src)
            folder = "" if folder == "." else folder
            yield folder, any(f.endswith(CPP_SUFFIXES) for f in filenames)

    def load_rules(self):
        existing = set()
        for folder, has_cpp in self.folders():
            existing.add(folder)
            deps = os.path.join(self.src, folder, "DEPS")
            if os.path.isfile(deps):
                self.rules[folder] = self.parse(deps)
            elif has_cpp:
                self.errors.append(f"{self.rel(os.path.join(self.src, folder))}/: no DEPS file "
                                   "(every folder of src/ with C++ files says what it may include)")
        for folder, rules in self.rules.items():
            for rule in rules:
                if not rule.target.startswith("<") and rule.target not in existing:
                    self.errors.append(f"{rule.where()}: names no folder of src/")

    def parse(self, path):
        rules = []
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                m = RULE.match(line)
                where = f"{self.rel(path)}:{number}"
                if not m:
                    self.errors.append(f"{where}: not a rule: {line}")
                    continue
                for_tests, kind, target, reason = bool(m.group(1)), m.group(2), m.group(3), m.group(4)
                if target.startswith("<") and target[1:-1] not in SYSTEM_GROUPS:
                    self.errors.append(f"{where}: unknown header group {target} "
                                       f"(known: {', '.join(sorted(SYSTEM_GROUPS))})")
                    continue
                if kind == "~" and not reason:
                    self.errors.append(f"{where}: an allowed-for-now rule needs 'because <reason>'")
                rules.append(Rule(kind, target.rstrip("/"), reason, self.rel(path), number, for_tests))
        return rules

    def chain(self, folder):
        """The DEPS rules that apply to a folder, outermost file first."""
        parts = folder.split("/") if folder else []
        chain = []
        for depth in range(len(parts) + 1):
            chain.extend(self.rules.get("/".join(parts[:depth]), []))
        return chain

    def owner(self, folder):
        """The nearest folder at or above this one that has a DEPS file."""
        while folder not in self.rules and folder:
            folder = folder.rpartition("/")[0]
        return folder

    def decide(self, folder, target, testing):
        """The deciding rule for an include of `target` (a src/ folder or a <group>)."""
        best, best_len = None, -1
        for rule in self.chain(folder):
            if rule.for_tests and not testing:
                continue
            if target.startswith("<"):
                length = 0 if rule.target == target else -1
            elif target == rule.target or target.startswith(rule.target + "/"):
                length = len(rule.target)
            else:
                length = -1
            if length >= best_len and length >= 0:
                best, best_len = rule, length
        return best

    # ---- checking the includes ---------------------------------------------------------

    def system_group(self, header):
        for group, pattern in SYSTEM_GROUPS.items():
            if pattern.search(header):
                return f"<{group}>"
        return None

    def check_file(self, path, folder, testing):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    self.check_namespace(path, folder, testing, number, line)
                    continue
                quote, header = m.group(1), m.group(2)
                if quote == "<":
                    target = self.system_group(header)
                    if target is None:
                        continue
                else:
                    if not os.path.isfile(os.path.join(self.src, header)):
                        continue  # beside the file, or a test's own helper
                    target = os.path.dirname(header)
                    if target == folder:
                        continue
                shown = f"#include {quote}{header}{'>' if quote == '<' else quote}"
                self.judge(path, folder, testing, number, shown, target)

    def check_namespace(self, path, folder, testing, number, line):
        m = NAMESPACE.match(line)
        if not m:
            return
        target = m.group(1).replace("::", "/")
        while target and target not in self.rules:
            target = target.rpartition("/")[0]
        if not target or target == folder or folder.startswith(target + "/"):
            return
        self.judge(path, folder, testing, number, line.strip(), target)

    def judge(self, path, folder, testing, number, shown, target):
        owner = self.owner(folder)
        rule = self.decide(folder, target, testing)
        where = f"{self.rel(path)}:{number}: {shown}"
        if rule is None:
            deps = f"src/{owner}/DEPS" if owner else "src/DEPS"
            allowed = sorted({r.kind + r.target for r in self.chain(folder)
                              if r.kind != "-" and (testing or not r.for_tests)})
            self.errors.append(f"{where}: forbidden: no rule of {deps} (or above it) "
                               f"allows {target}; it allows {' '.join(allowed) or 'nothing'}")
        elif rule.kind == "-":
            reason = f" ({rule.reason})" if rule.reason else ""
            self.errors.append(f"{where}: forbidden by {rule.where()}{reason}")
        elif rule.kind == "~":
            self.used_for_now.setdefault(rule.where() + f" because {rule.reason}", []).append(where)

    def check(self):
        self.load_rules()
        for folder, _ in self.folders():
            for name in sorted(os.listdir(os.path.join(self.src, folder))):
                path = os.path.join(self.src, folder, name)
                if name.endswith(CPP_SUFFIXES) and os.path.isfile(path):
                    self.check_file(path, folder, testing=False)
        # The tests of a folder live in tests/<folder>/ and follow its rules, loosened by its
        # "tests:" lines; other test folders (support, desktop) are not layers.
        tests = os.path.join(self.root, "tests")
        for folder in sorted(f for f in self.rules if f):
            base = os.path.join(tests, folder)
            if not os.path.isdir(base):
                continue
            for dirpath, dirnames, filenames in os.walk(base):
                dirnames.sort()
                for name in sorted(filenames):
                    if name.endswith(CPP_SUFFIXES):
                        self.check_file(os.path.join(dirpath, name), folder, testing=True)
        for rule, uses in sorted(self.used_for_now.items()):
            self.warnings.append(f"warning: allowed for now by {rule}: {len(uses)} include(s), "
                                 f"first {uses[0]}")
        return not self.errors

    # ---- the graph ---------------------------------------------------------------------

    def graph(self):
        """The allowed graph: a solid arrow for each "+" rule between folders, a dashed one for
        each "~" rule. An arrow that a path of solid arrows already implies is left out, so the
        picture shows the layering; the DEPS files hold the exact sets (and the tests' own)."""
        def node(folder):
            return folder.replace("/", "_").replace("-", "_")

        layered = sorted(f for f in self.rules if f)
        allowed = {f: [] for f in layered}
        for_now = []
        for folder in layered:
            for rule in self.rules[folder]:
                if rule.for_tests or rule.target.startswith("<") or rule.target not in self.rules:
                    continue
                if rule.kind == "+" and self.decide(folder, rule.target, False) is rule:
                    allowed[folder].append(rule.target)
                elif rule.kind == "~":
                    for_now.append((folder, rule.target))

        def reachable(start, skip_edge):
            seen, todo = set(), [start]
            while todo:
                here = todo.pop()
                for there in allowed.get(here, []):
                    if (here, there) == skip_edge or there in seen:
                        continue
                    seen.add(there)
                    todo.append(there)
            return seen

        lines = ["```mermaid", "graph TD"]
        tops = sorted({f.split("/")[0] for f in layered})
        for top in tops:
            children = [f for f in layered if f.startswith(top + "/")]
            if children:
                lines.append(f"  subgraph {node(top)}_group[\"{top}/\"]")
                for folder in [top] + children:
                    lines.append(f"    {node(folder)}[\"{folder}\"]")
                lines.append("  end")
            else:
                lines.append(f"  {node(top)}[\"{top}\"]")
        for folder in layered:
            for target in allowed[folder]:
                if target not in reachable(folder, (folder, target)):
                    lines.append(f"  {node(folder)} --> {node(target)}")
        for folder, target in for_now:
            lines.append(f"  {node(folder)} -.->|for now| {node(target)}")
        lines.append("```")
        return "\n".join(lines) + "\n"

    def docs_path(self):
        return os.path.join(self.root, "docs", "design.md")

    def docs_with_graph(self):
        with open(self.docs_path(), encoding="utf-8") as f:
            text = f.read()
        begin, end = text.find(GRAPH_BEGIN), text.find(GRAPH_END)
        if begin < 0 or end < begin:
            return text, None
        updated = text[:begin] + GRAPH_BEGIN + "\n" + self.graph() + text[end:]
        return text, updated


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = list(argv)
    if "--root" in args:
        i = args.index("--root")
        root = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    checker = Checker(root)
    if args == ["--graph"]:
        checker.load_rules()
        sys.stdout.write(checker.graph())
        return 0
    if args == ["--write-docs"]:
        checker.load_rules()
        text, updated = checker.docs_with_graph()
        if updated is None:
            print(f"docs/design.md: no '{GRAPH_BEGIN}' ... '{GRAPH_END}' block", file=sys.stderr)
            return 1
        with open(checker.docs_path(), "w", encoding="utf-8") as f:
            f.write(updated)
        return 0
    if args:
        print("usage: check-layers.sh [--root DIR] [--graph | --write-docs]", file=sys.stderr)
        return 2
    ok = checker.check()
    if os.path.isfile(checker.docs_path()):
        text, updated = checker.docs_with_graph()
        if updated is None:
            checker.errors.append(f"docs/design.md: the layer graph block ({GRAPH_BEGIN}) is missing")
        elif updated != text:
            checker.errors.append("docs/design.md: the layer graph differs from the DEPS files; "
                                  "run scripts/check-layers.sh --write-docs")
        ok = not checker.errors
    for warning in checker.warnings:
        print(warning, file=sys.stderr)
    for error in checker.errors:
        print(error, file=sys.stderr)
    if ok:
        print("layers: every include keeps to the DEPS files")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
