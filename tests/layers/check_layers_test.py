#!/usr/bin/env python3
"""The layer checker on small trees: what it lets through, what it refuses and how it says so."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

BASE = {
    "src/DEPS": "-<posix> because only the platform reaches the system\n-platform/sim\n",
    "src/platform/DEPS": "+<posix>\ntests: +platform/sim\n",
    "src/platform/seam.h": "#pragma once\n#include <unistd.h>\n",
    "src/platform/sim/DEPS": "+platform\n",
    "src/platform/sim/sim.h": '#pragma once\n#include "platform/seam.h"\n',
    "src/document/DEPS": "+platform\ntests: +platform/sim\n",
    "src/document/ini.h": '#pragma once\n#include <string>\n#include "platform/seam.h"\n#include "document/x.h"\n',
    "src/document/x.h": "#pragma once\n",
    "src/help/DEPS": "+document\n+platform\n~app because the pages still read the hub\n",
    "src/help/files.h": '#pragma once\n#include "document/ini.h"\n',
    "src/help/page.h": '#pragma once\n#include "app/program.h"\n',
    "src/app/DEPS": "+help\n+document\n+platform\n",
    "src/app/program.h": '#pragma once\n#include "help/files.h"\n',
    "tests/document/ini_test.cpp": '#include "document/ini.h"\n#include "platform/sim/sim.h"\n#include "fixture.h"\n',
}


class Tree:
    def __init__(self, changes):
        self.dir = tempfile.TemporaryDirectory()
        files = dict(BASE)
        files.update(changes)
        for path, text in files.items():
            if text is None:
                continue
            full = os.path.join(self.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def run(self, *args):
        done = subprocess.run([sys.executable, CHECKER, "--root", self.dir.name, *args],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        # (what, changed files, passes, texts the output must hold)
        cases = [
            ("the base tree keeps its rules", {}, True,
             ["every include keeps", "warning: allowed for now by src/help/DEPS:3: ~app"]),
            ("an include no rule allows names the file, line, include and DEPS file",
             {"src/document/x.h": '#pragma once\n\n#include "help/files.h"\n'}, False,
             ['src/document/x.h:3: #include "help/files.h": forbidden: no rule of src/document/DEPS',
              "allows help; it allows +platform"]),
            ("a forbidding rule is named with its place and reason",
             {"src/document/x.h": "#pragma once\n#include <sys/stat.h>\n"}, False,
             ["src/document/x.h:2: #include <sys/stat.h>: forbidden by src/DEPS:1: -<posix> "
              "(only the platform reaches the system)"]),
            ("a subfolder inherits its parent's refusals",
             {"src/platform/sim/sim.h": '#pragma once\n#include "document/ini.h"\n'}, False,
             ['src/platform/sim/sim.h:2: #include "document/ini.h": forbidden: no rule of src/platform/sim/DEPS']),
            ("a deeper rule overrides an inherited one",
             {"src/platform/sim/DEPS": "+platform\n+<posix>\n",
              "src/platform/sim/sim.h": "#pragma once\n#include <fcntl.h>\n"}, True, []),
            ("the tests' loosening does not hold for the folder itself",
             {"src/document/x.h": '#pragma once\n#include "platform/sim/sim.h"\n'}, False,
             ['src/document/x.h:2: #include "platform/sim/sim.h": forbidden by src/DEPS:2: -platform/sim']),
            ("a type of a forbidden folder declared without its header is refused all the same",
             {"src/document/x.h": "#pragma once\nnamespace pav::help {\nstruct Files;\n}\n"}, False,
             ["src/document/x.h:2: namespace pav::help {: forbidden: no rule of src/document/DEPS"]),
            ("a folder may open its own namespace and one it may include",
             {"src/document/x.h": "#pragma once\nnamespace pav::document {\n}\n"
                                  "namespace pav::platform::sim {\n}\n",
              "src/document/DEPS": "+platform\n+platform/sim\n"}, True, []),
            ("a folder's tests follow its rules",
             {"tests/document/more_test.cpp": '#include "app/program.h"\n'}, False,
             ['tests/document/more_test.cpp:1: #include "app/program.h": forbidden']),
            ("a folder with C++ files and no DEPS file fails",
             {"src/preview/preview.h": "#pragma once\n"}, False, ["src/preview/: no DEPS file"]),
            ("a rule naming no folder fails", {"src/document/DEPS": "+platfrom\n"}, False,
             ["src/document/DEPS:1: +platfrom: names no folder of src/"]),
            ("an allowed-for-now rule needs a reason", {"src/help/DEPS": "+document\n+platform\n~app\n"},
             False, ["src/help/DEPS:3: an allowed-for-now rule needs 'because <reason>'"]),
            ("a line that is no rule fails", {"src/help/DEPS": "+document\nallow platform\n"}, False,
             ["src/help/DEPS:2: not a rule: allow platform"]),
        ]
        for what, changes, passes, texts in cases:
            with self.subTest(what):
                tree = Tree(changes)
                self.addCleanup(tree.dir.cleanup)
                code, output = tree.run()
                self.assertEqual(code == 0, passes, output)
                for text in texts:
                    self.assertIn(text, output)

    def test_the_docs_graph_is_made_from_the_rules_and_checked(self):
        marker = ("<!-- layer graph: made by scripts/check-layers.sh --write-docs from the DEPS files -->\n"
                  "<!-- end of layer graph -->\n")
        tree = Tree({"docs/design.md": "# Design\n\n" + marker})
        self.addCleanup(tree.dir.cleanup)
        code, output = tree.run()
        self.assertNotEqual(code, 0)
        self.assertIn("docs/design.md: the layer graph differs from the DEPS files", output)
        self.assertEqual(tree.run("--write-docs")[0], 0)
        code, output = tree.run()
        self.assertEqual(code, 0, output)
        _, graph = tree.run("--graph")
        # app reaches document only through help: the implied arrow is left out.
        for arrow in ["app --> help", "help --> document", "document --> platform",
                      "platform_sim --> platform", "help -.->|for now| app"]:
            self.assertIn(arrow, graph)
        self.assertNotIn("app --> document", graph)
        with open(os.path.join(tree.dir.name, "docs", "design.md"), encoding="utf-8") as f:
            self.assertIn(graph, f.read())


if __name__ == "__main__":
    unittest.main()
