#!/usr/bin/env python3
"""Checks of the source tree as a reader meets it: the build lists only folders the tree
holds, every picture in the tree is one something names, and the README names QEN's
commands the way a user finds them (by menu path), not by their numbers.

Usage: scripts/tests/source_tree_test.py [source root]   (default: two folders above this script)
"""

import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
PICTURES = (".png", ".jpg", ".jpeg", ".gif", ".bmp")
TEXTS = (".md", ".txt", ".cpp", ".h", ".py", ".sh", ".cmake", ".json")


def tree_files():
    """The files of the tree: git's list when the tree is a work tree, else a walk."""
    try:
        listed = subprocess.run(["git", "-C", ROOT, "ls-files"], capture_output=True, text=True, check=True)
        return [line for line in listed.stdout.splitlines() if os.path.isfile(os.path.join(ROOT, line))]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in files]
        return found


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        return f.read()


class SourceTree(unittest.TestCase):
    def test_the_build_lists_only_folders_the_tree_holds(self):
        cmake = read("CMakeLists.txt")
        listed = re.search(r"set\(SUITE_FOLDERS(.*?)\)", cmake, re.S)
        self.assertIsNotNone(listed, "CMakeLists.txt sets SUITE_FOLDERS")
        for folder in listed.group(1).split():
            self.assertTrue(os.path.isdir(os.path.join(ROOT, folder)), f"SUITE_FOLDERS lists {folder}, which the tree does not hold")

    def test_every_picture_is_one_something_names(self):
        files = tree_files()
        texts = "\n".join(read(f) for f in files if f.endswith(TEXTS) or os.path.basename(f) == "CMakeLists.txt")
        for picture in (f for f in files if f.lower().endswith(PICTURES)):
            self.assertIn(os.path.basename(picture), texts, f"nothing names the picture {picture}")

    def test_the_readme_names_commands_by_their_menu_path(self):
        readme = read("README.md")
        for pattern in (r"\bcommands? \d{5}", r"\(\d{5}(?:, \d{5})*\)"):
            found = re.findall(pattern, readme)
            self.assertEqual(found, [], "README.md names commands by number")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
