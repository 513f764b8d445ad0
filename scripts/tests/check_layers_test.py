#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on small source trees written for each case."""

import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "..", "check-layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


class Tree:
    """A source tree in a temp folder: {path: text}."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        for path, text in files.items():
            full = os.path.join(self.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)

    def check(self):
        try:
            return check_layers.check(self.dir.name)
        finally:
            self.dir.cleanup()


def include(path):
    return f'#include "{path}"\n'


# A clean tree: each library includes only lower layers; tests include testsupport.
CLEAN = {
    "platform/A.h": "",
    "gen/B.h": include("platform/A.h"),
    "cmn/core/C.cpp": include("gen/B.h") + include("platform/A.h"),
    "cmn/core/tests/CTest.cpp": include("cmn/core/C.h") + include("testsupport/Helper.h"),
    "testsupport/Helper.h": include("platform/A.h"),
    "cmn/core/CMakeLists.txt": "suite_library(core DEPS gen platform)\nsuite_tests(core)\n",
}


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.saved = set(check_layers.KNOWN_EXCEPTIONS)
        check_layers.KNOWN_EXCEPTIONS.clear()

    def tearDown(self):
        check_layers.KNOWN_EXCEPTIONS.clear()
        check_layers.KNOWN_EXCEPTIONS.update(self.saved)

    def faults(self, extra):
        errors, _ = Tree({**CLEAN, **extra}).check()
        return errors

    def test_clean_tree_passes(self):
        self.assertEqual(self.faults({}), [])

    def test_each_fault_is_found(self):
        cases = [
            ("upward include", {"gen/D.cpp": include("cmn/core/C.h")}, "gen (gen) may not use core"),
            ("same layer, other library", {"RTL/R.cpp": include("testhost/T.h")}, "rtl (support) may not use testhost"),
            ("upward link", {"gen/CMakeLists.txt": "suite_library(gen DEPS platform core)\n"}, "gen links core"),
            ("library using test helpers", {"cmn/core/E.cpp": include("testsupport/Helper.h")},
             "only tests use the test helpers"),
            ("unknown folder", {"newthing/N.cpp": ""}, "folder not in the layer table"),
            ("Qt in core", {"cmn/core/W.cpp": "#include <QWidget>\n"}, "includes Qt in the core layer"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                errors = self.faults(extra)
                self.assertTrue(any(expected in e for e in errors), errors)

    def test_test_programs_are_leaves(self):
        self.assertEqual(self.faults({"gen/tests/GTest.cpp": include("cmn/core/C.h"),
                                      "testsupport/Up.h": include("cmn/model/M.h"),
                                      "gen/CMakeLists.txt": "suite_library(gen DEPS platform)\nsuite_tests(gen DEPS core)\n"}),
                         [])

    def test_qt_is_allowed_in_platform_and_tests(self):
        self.assertEqual(self.faults({"platform/Q.cpp": "#include <QWidget>\n",
                                      "cmn/core/tests/QTest.cpp": "#include <QWidget>\n"}), [])

    def test_exchange_library_sits_between_support_and_programs(self):
        # A program includes the library's exports and links the shared library by its
        # target name; the library stands on the protocol alone.
        self.assertEqual(self.faults({"protocol/P.h": include("gen/B.h"),
                                      "Zub32/Zub32.h": include("protocol/P.h"),
                                      "olk/O.cpp": include("Zub32/Zub32.h"),
                                      "olk/CMakeLists.txt": "suite_library(olk DEPS Zub32 zubprotocol)\n"}), [])
        cases = [
            ("support includes it", {"testhost/T.cpp": include("Zub32/Zub32.h")}, "testhost (support) may not use zubcore"),
            ("support links it", {"testhost/CMakeLists.txt": "suite_library(testhost DEPS Zub32)\n"},
             "testhost links zubcore"),
            ("it includes a program", {"Zub32/Z.cpp": include("olk/O.h")}, "zubcore (exchange) may not use olk"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                errors = self.faults(extra)
                self.assertTrue(any(expected in e for e in errors), errors)

    def test_no_folder_lies_inside_a_folder_of_a_higher_layer(self):
        self.assertEqual(check_layers.nesting_faults(check_layers.FOLDERS), [])
        nested = {"Zub32": ("zubcore", "exchange"), "Zub32/protocol": ("zubprotocol", "zubprotocol"),
                  "cmn/model": ("model", "model"), "cmn/model/objects": ("model", "model")}
        self.assertEqual(check_layers.nesting_faults(nested),
                         ["Zub32/protocol/ (zubprotocol) lies inside Zub32/ of a higher layer (exchange)"])

    def test_cycles_are_found(self):
        self.assertEqual(check_layers.find_cycle({"x": {"y"}, "y": {"z"}, "z": {"x"}}), ["x", "y", "z", "x"])
        self.assertIsNone(check_layers.find_cycle({"x": {"y", "z"}, "y": {"z"}, "z": set()}))

    def test_known_exceptions_are_reported_but_pass(self):
        check_layers.KNOWN_EXCEPTIONS.add(("gen", "core"))
        errors, known = Tree({**CLEAN, "gen/D.cpp": include("cmn/core/C.h")}).check()
        self.assertEqual(errors, [])
        self.assertIn(("gen", "core"), known)


if __name__ == "__main__":
    unittest.main()
