#!/usr/bin/python3
"""scripts/check-layers run over small source trees written by each test."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.environ.get("KESTRUNE_SOURCE_DIR",
                                     os.path.join(os.path.dirname(__file__), "..", "..")),
                      "scripts", "check-layers")


def run_on(files):
    """Writes `files` ({path: text}) into a fresh folder and runs the check over it."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_cycles_fail_naming_the_files_that_close_them(self):
        cases = [
            ("two top folders",
             {"A/X.h": '#include "B/Y.h"\n', "B/Y.h": "",
              "B/Y.cpp": '#include <string>\n#include "A/X.h"\n'},
             ["A, B", "A/X.h:1 includes B/Y.h", "B/Y.cpp:2 includes A/X.h"]),
            ("a sub-folder and its parent, each a folder of its own",
             {"A/X.cpp": '#include "A/Sub/Z.h"\n', "A/Sub/Z.h": '#include "A/X.h"\n',
              "A/X.h": ""},
             ["A, A/Sub", "A/X.cpp:1 includes A/Sub/Z.h", "A/Sub/Z.h:1 includes A/X.h"]),
            ("three folders in a ring, found by includes beside the file",
             {"A/X.h": '#include "../B/Y.h"\n', "B/Y.h": '#include "C/W.h"\n',
              "C/W.h": '#include "A/X.h"\n'},
             ["A, B, C", "A/X.h:1 includes B/Y.h", "C/W.h:1 includes A/X.h"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                result = run_on(files)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                for text in expected:
                    self.assertIn(text, result.stderr)

    def test_a_graph_that_points_down_passes_and_is_printed(self):
        result = run_on({
            "App/Frame/Main.cpp": '#include "App/Pages/Page.h"\n#include "Content/Page.h"\n',
            "App/Pages/Page.h": '#include "Shared/Base/Text.h"\n#include "Generated.h"\n',
            "Content/Page.h": '#include "App/Pages/Page.h"\n#include "Page2.h"\n',
            "Content/Page2.h": "",
            "Shared/Base/Text.h": "#include <string>\n",
            # Tests, benchmarks and build folders sit on top and are no layers.
            "tests/App/MainTest.cpp": '#include "App/Frame/Main.cpp"\n',
            "Shared/Base/Uses.cpp": '#include "tests/App/MainTest.cpp"\n',
            "build/Shared/Gen.cpp": '#include "Content/Page.h"\n',
        })
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("  App/Frame -> App/Pages, Content\n", result.stdout)
        self.assertIn("  App/Pages -> Shared/Base\n", result.stdout)
        self.assertIn("  Content -> App/Pages\n", result.stdout)
        self.assertIn("  Shared/Base -> (nothing)\n", result.stdout)
        self.assertNotIn("tests", result.stdout)
        self.assertNotIn("build", result.stdout)


if __name__ == "__main__":
    unittest.main()
