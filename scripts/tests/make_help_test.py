#!/usr/bin/env python3
"""Tests of scripts/make-help.py on copies of QEN's resource files and help texts."""

import importlib.util
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
spec = importlib.util.spec_from_file_location("make_help", os.path.join(HERE, "..", "make-help.py"))
make_help = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_help)


class MakeHelpTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.root = os.path.join(self.dir.name, "root")
        for path in make_help.resource_files(ROOT, ".dlg"):
            self.copy(os.path.relpath(path, ROOT))
        for name in ("QEN.html.in", "commands.txt"):
            self.copy(os.path.join("QEN", "program", "help", name))
        self.output = os.path.join(self.dir.name, "QEN.html")

    def copy(self, relative):
        target = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(ROOT, relative), target)

    def test_the_panes_of_the_view_menu_are_listed(self):
        make_help.main(self.root, self.output)
        with open(self.output, encoding="utf-8") as page:
            text = page.read()
        self.assertIn('<li><a href="#context-%d">' % (make_help.COMMAND_BASE + make_help.FIRST_PANE_COMMAND), text)

    def test_a_view_menu_without_its_first_pane_says_which_command_is_missing(self):
        frame = os.path.join(self.root, "QEN", "app", "resources", "frame.dlg")
        with open(frame, "rb") as f:
            text = f.read()
        pane = re.compile(rb"^[ \t]*ITEM %d .*\r?\n" % make_help.FIRST_PANE_COMMAND, re.MULTILINE)
        self.assertTrue(pane.search(text))
        with open(frame, "wb") as f:
            f.write(pane.sub(b"", text))
        with self.assertRaises(SystemExit) as ended:
            make_help.main(self.root, self.output)
        self.assertEqual(str(ended.exception),
                         "make-help.py: the &View popup of menu 129 has no command 32797, where its panes begin")
        self.assertFalse(os.path.exists(self.output))


if __name__ == "__main__":
    sys.exit(unittest.main())
