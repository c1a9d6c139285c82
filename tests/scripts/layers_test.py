#!/usr/bin/env python3
"""The include check of scripts/layers.py on small trees of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "layers.py")

LAYERS = """\
base: platform/win client/app/role.*
features: client/talk client/chat
top: client/app
"""


class LayersCheck(unittest.TestCase):
    def tree(self, files, exceptions=""):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root]))
        files = dict(files)
        files["scripts/layers.txt"] = LAYERS
        files["scripts/layer-exceptions.txt"] = exceptions
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return root

    def run_check(self, root):
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                              text=True)
        return done.returncode, done.stdout + done.stderr

    def test_downward_includes_pass(self):
        code, out = self.run_check(self.tree({
            "platform/win/a.h": "",
            "client/app/role.h": '#include "platform/win/a.h"\n',
            "client/talk/t.cpp": '#include "client/app/role.h"\n#include "client/chat/c.h"\n',
            "client/chat/c.h": '#include "platform/win/a.h"\n',
            "client/app/start.cpp": '#include "client/talk/t.h"\n#include "client/app/role.h"\n',
        }))
        self.assertEqual(code, 0, out)

    def test_upward_include_fails_with_file_line_and_include(self):
        # The pattern puts role.h below the rest of its folder: including the folder's
        # start-up from it points up.
        code, out = self.run_check(self.tree({
            "client/app/role.h": '#include "client/app/start.h"\n',
            "client/app/start.h": "",
            "client/talk/t.cpp": '\n#include "client/app/start.h"\n',
        }))
        self.assertEqual(code, 1)
        self.assertIn('client/app/role.h:1: #include "client/app/start.h"', out)
        self.assertIn('client/talk/t.cpp:2: #include "client/app/start.h"', out)

    def test_circle_inside_one_layer_fails(self):
        code, out = self.run_check(self.tree({
            "client/talk/t.h": '#include "client/chat/c.h"\n',
            "client/chat/c.h": '#include "client/talk/t.h"\n',
        }))
        self.assertEqual(code, 1)
        self.assertIn("circle among client/chat client/talk", out)
        self.assertIn('client/chat/c.h:1: #include "client/talk/t.h"', out)

    def test_known_exception_is_reported_and_accepted_but_not_when_gone(self):
        line = "client/talk/t.cpp -> client/app/start.h  # the start-up still owns it\n"
        files = {"client/app/start.h": "", "client/talk/t.cpp": '#include "client/app/start.h"\n'}
        code, out = self.run_check(self.tree(files, line))
        self.assertEqual(code, 0, out)
        self.assertIn("1 known upward includes accepted", out)
        files["client/talk/t.cpp"] = ""
        code, out = self.run_check(self.tree(files, line))
        self.assertEqual(code, 1)
        self.assertIn("no longer includes client/app/start.h", out)

    def test_folder_without_layer_fails(self):
        code, out = self.run_check(self.tree({"client/newfeature/n.cpp": ""}))
        self.assertEqual(code, 1)
        self.assertIn("client/newfeature/n.cpp: no layer holds", out)


if __name__ == "__main__":
    unittest.main()
