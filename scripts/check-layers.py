#!/usr/bin/env python3
"""Checks that the suite's libraries form a one-way graph in the documented layer order.

Fails (exit 1) on
  - an #include "..." of a file in a higher layer, or in another library of the same layer;
  - a CMake link dependency (suite_library/suite_tests DEPS, target_link_libraries) on a
    library of a higher layer, or on another library of the same layer;
  - any cycle between the libraries, through includes and link dependencies together;
  - a source file in a folder the table does not name;
  - a Qt header included outside the layers that may show Qt (QT_LAYERS); tests may;
  - a folder of the table inside a folder of a higher layer. Beyond that the tree does not
    show the order (cmn/framework/ lies beside cmn/model/, a layer above it): the table does.

Test programs (a folder's tests/) are leaves of the graph: nothing links them, so they may
use any library, for example to check the model's announcements through the real ECO
recorder above it. Only test code includes the shared helpers of testsupport/.

Usage: scripts/check-layers.py [source root]   (default: the folder above this script)
"""

import os
import re
import sys
from collections import defaultdict

# The layers, lowest first. A library may use libraries of lower layers only.
LAYERS = [
    "platform",     # our stand-ins for the operating system, Qt and outside libraries
    "gen",          # general library: strings, containers, integer geometry, assertions' users
    "zubprotocol",  # the exchange protocol: parameter block, records, ids, status codes, framing
    "core",         # core services: collections, strings, units, files, reports, DDE, the server
    "formula",      # the formula and units engine
    "model",        # design geometry and drawable objects
    "framework",    # the application framework
    "rules",        # change events, ECO recording and design rules
    "tools",        # editing tools and the undo manager
    "variants",     # design variants, their manager and undo event, kept in step through observers
    "docs",         # documentation objects: fields, fonts, text styles, tables
    "templates",    # technology templates: files of rules, styles and grids, and their editor
    "design",       # the design document and its managers
    "support",      # libraries the programs and their tests share (runtime helpers, test host, constraints)
    "exchange",     # the exchange library: a client's connection to a host, over the protocol alone
    "controls",     # the runtime's painting support and themed controls, on Qt widgets
    "hostlink",     # QEN's placement objects and the link that loads them from a host and writes back
    "qenapp",       # QEN's application: its document, frames, settings and commands
    "programs",     # the programs
    "testsupport",  # helpers shared by the tests; nothing links it but test programs
]

# Folder -> (library, layer). The longest folder that prefixes a path owns it; folders
# that do not exist yet are harmless. Add a row when a folder or library lands.
FOLDERS = {
    "platform": ("platform", "platform"),
    "gen": ("gen", "gen"),
    "protocol": ("zubprotocol", "zubprotocol"),
    "cmn/core": ("core", "core"),
    "cmn/formula": ("formula", "formula"),
    "cmn/model": ("model", "model"),
    "cmn/model/geometry": ("model", "model"),
    "cmn/model/objects": ("model", "model"),
    "cmn/framework": ("framework", "framework"),
    "cmn/rules": ("rules", "rules"),
    "cmn/tools": ("tools", "tools"),
    "cmn/docs": ("docs", "docs"),
    "cmn/templates": ("templates", "templates"),
    "cmn/variants": ("variants", "variants"),
    "cmn/document": ("design", "design"),
    "RTL": ("rtl", "support"),
    "RTL/controls": ("rtlcontrols", "controls"),
    "QEN/constraints": ("constraints", "support"),
    "testhost": ("testhost", "support"),
    "testhost/program": ("zubhost", "programs"),
    "Zub32": ("zubcore", "exchange"),
    "translator": ("translator", "programs"),
    "QEN/program": ("qen", "programs"),
    "QEN/hostlink": ("hostlink", "hostlink"),
    "QEN/app": ("qenapp", "qenapp"),
    "olk": ("olk", "programs"),
    "zubtest": ("zubtest", "programs"),
    "fuzz": ("fuzz", "programs"),
    "testsupport": ("testsupport", "testsupport"),
}

# CMake targets that are another face of a library in the table (the shared exchange
# library is zubcore's code built for clients), and programs that belong to a library.
TARGET_ALIASES = {
    "platformbase": "platform",
    "platformreaptimer": "platform",
    "Zub32": "zubcore",
    "zubhostfixture": "zubhost",
    "PadsToZorp": "translator",
    "PadsToZorpBench": "translator",
    "QEN": "qen",
}

# Ties that are being removed on other branches and are still present on this one:
# (from library, to library). They are reported, but do not fail the check, and they are
# left out of the cycle search. Empty this list as the branches land.
KNOWN_EXCEPTIONS = set()

# The layers whose code may include Qt: the platform wraps it, the framework and the
# programs are the GUI. Everything else names windows by platform::WindowHandle.
QT_LAYERS = {"platform", "framework", "controls", "programs", "testsupport"}
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".y", ".l", ".def", ".inc")
SKIPPED_DIRS = {".git", "build", "scripts", "cmake"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
RANK = {name: index for index, name in enumerate(LAYERS)}


def owner(path):
    """(library, layer) of a path relative to the root, or None."""
    best = None
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return FOLDERS[best] if best else None


def is_test(path):
    """Test programs and fuzz programs: leaves of the graph that nothing links."""
    return "/tests/" in "/" + path or path.startswith("fuzz/")


def source_files(root):
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name))


def read_includes(root, path):
    """The project includes of a file, and the lines that include a Qt header."""
    found = []
    qt = []
    with open(os.path.join(root, path), encoding="latin-1") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                found.append((number, os.path.normpath(match.group(1))))
            elif QT_INCLUDE.match(line):
                qt.append(number)
    return found, qt


def cmake_dependencies(root):
    """(file, target, dependency) for every project library a CMake target links."""
    libraries = {library for library, _ in FOLDERS.values()}
    deps = []
    call = re.compile(r"\b(suite_library|suite_tests|target_link_libraries)\s*\(([^)]*)\)", re.S)
    for path in source_files_cmake(root):
        with open(os.path.join(root, path), encoding="latin-1") as source:
            text = source.read()
        text = re.sub(r"#[^\n]*", "", text)
        for command, body in call.findall(text):
            words = body.split()
            if not words:
                continue
            target = TARGET_ALIASES.get(words[0], words[0])
            if command == "suite_tests":
                target += " tests"
                args = words[1:]
                args = args[args.index("DEPS") + 1:] if "DEPS" in args else []
            elif command == "suite_library":
                args = words[1:]
                args = args[args.index("DEPS") + 1:] if "DEPS" in args else []
            else:
                args = words[1:]
            if target.endswith("_tests"):
                target = target[: -len("_tests")] + " tests"
            for word in args:
                if word in ("SOURCES",):
                    break
                dependency = TARGET_ALIASES.get(word, word)
                if dependency in libraries:
                    deps.append((path, target, dependency))
    return deps


def source_files_cmake(root):
    for directory, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        if "CMakeLists.txt" in files:
            yield os.path.normpath(os.path.relpath(os.path.join(directory, "CMakeLists.txt"), root))


def library_layer(library):
    for lib, layer in FOLDERS.values():
        if lib == library:
            return layer
    return None


def allowed(from_library, from_rank, to_library, to_rank):
    return to_library == from_library or to_rank < from_rank


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def nesting_faults(folders):
    """Folders of the table that lie inside a folder of a higher layer."""
    faults = []
    for folder, (_, layer) in sorted(folders.items()):
        parents = [f for f in folders if folder.startswith(f + "/")]
        if not parents:
            continue
        parent = max(parents, key=len)
        parent_layer = folders[parent][1]
        if RANK[parent_layer] > RANK[layer]:
            faults.append(f"{folder}/ ({layer}) lies inside {parent}/ of a higher layer ({parent_layer})")
    return faults


def check(root):
    errors = nesting_faults(FOLDERS)
    known = defaultdict(list)
    graph = defaultdict(set)

    includes = {}
    qt_lines = {}
    for path in source_files(root):
        place = owner(path)
        if place is None:
            top = path.split("/")[0]
            if path != top:  # files at the root are not part of a library
                errors.append(f"{path}: folder not in the layer table of scripts/check-layers.py")
            continue
        includes[path], qt_lines[path] = read_includes(root, path)

    for path, found in includes.items():
        library, layer = owner(path)
        rank = RANK[layer]
        test = is_test(path)
        if not test and layer not in QT_LAYERS:
            errors.extend(f"{path}:{number}: includes Qt in the {layer} layer" for number in qt_lines[path])
        for number, target in found:
            place = owner(target)
            if place is None:
                continue  # generated headers and outside libraries
            to_library, to_layer = place
            to_rank = RANK[to_layer]
            where = f"{path}:{number}: includes {target}"
            if to_library == "testsupport" and library != "testsupport" and not test:
                errors.append(f"{where}: only tests use the test helpers")
                continue
            if test or library == "testsupport":
                continue  # test programs are leaves: nothing links them
            if allowed(library, rank, to_library, to_rank):
                if not test and to_library != library:
                    graph[library].add(to_library)
                continue
            if (library, to_library) in KNOWN_EXCEPTIONS:
                known[(library, to_library)].append(where)
                continue
            errors.append(f"{where}: {library} ({layer}) may not use {to_library} ({to_layer})")

    for path, target, dependency in cmake_dependencies(root):
        library = target[: -len(" tests")] if target.endswith(" tests") else target
        layer = library_layer(library)
        if layer is None:
            continue
        to_layer = library_layer(dependency)
        where = f"{path}: {target} links {dependency}"
        if dependency == "testsupport":
            if not target.endswith(" tests") and library != "testsupport":
                errors.append(f"{where}: only test programs link the test helpers")
            continue
        if target.endswith(" tests"):
            continue  # test programs are leaves: nothing links them
        if allowed(library, RANK[layer], dependency, RANK[to_layer]):
            if not target.endswith(" tests") and dependency != library:
                graph[library].add(dependency)
            continue
        if (library, dependency) in KNOWN_EXCEPTIONS:
            known[(library, dependency)].append(where)
            continue
        errors.append(f"{where}: {library} ({layer}) may not use {dependency} ({to_layer})")

    cycle = find_cycle(graph)
    if cycle:
        errors.append("library cycle: " + " -> ".join(cycle))
    return errors, known


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    errors, known = check(os.path.abspath(root))
    for (library, target), places in sorted(known.items()):
        print(f"known exception {library} -> {target}: {len(places)} place(s), first {places[0]}")
    for error in errors:
        print(error)
    if errors:
        print(f"check-layers: {len(errors)} fault(s) against the layer order in scripts/check-layers.py")
        return 1
    print("check-layers: the library graph is one-way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
