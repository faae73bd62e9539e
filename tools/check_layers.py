#!/usr/bin/env python3
"""Checks that every #include "folder/..." under src/ follows the layers.

The build writes the layers, lowest first, one a line: the layer's name, its
folder under src/, and the layers it may use (its CMake link edges). A file
may include headers of its own folder and of the folders of every layer its
folder's layers reach through those edges; tests may also include the test
harness outside src/. The layer graph itself must have no cycle.

    check_layers.py BUILD/layers.txt SOURCE_DIR [--graph]

--graph prints the include graph of the folders (counts of #include lines,
tests left out) and exits 0 however the check went.
"""

import collections
import pathlib
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    layers = {}
    for line in pathlib.Path(path).read_text().splitlines():
        parts = line.split()
        if parts:
            layers[parts[0]] = (parts[1], parts[2:])
    return layers


def reach(layers, start, trail=()):
    """The layers start uses, directly or through others; raises on a cycle."""
    if start in trail:
        raise ValueError("the layers form a cycle: " + " -> ".join(trail + (start,)))
    found = set()
    for used in layers[start][1]:
        if used not in layers:
            raise ValueError(f"layer {start} uses {used}, which no layer is called")
        found |= {used} | reach(layers, used, trail + (start,))
    return found


def allowed_folders(layers):
    allowed = collections.defaultdict(set)
    for name, (folder, _) in layers.items():
        allowed[folder] |= {folder} | {layers[n][0] for n in reach(layers, name)}
    return allowed


def includes(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield path, number, match.group(1)


def check(layers, root):
    src = root / "src"
    allowed = allowed_folders(layers)
    faults = []
    graph = collections.Counter()
    for path, number, header in includes(src):
        where = f"{path.relative_to(root)}:{number}"
        folder = path.relative_to(src).parts[0]
        is_test = path.name.endswith("_test.cpp")
        if folder not in allowed:
            faults.append(f"{where}: the folder {folder}/ belongs to no layer")
            continue
        if not (src / header).is_file():
            if not (is_test and (root / header).is_file()):
                faults.append(f'{where}: "{header}" is no header under src/')
            continue
        target = pathlib.PurePosixPath(header).parts[0]
        if target not in allowed[folder]:
            faults.append(f'{where}: {folder}/ may not include "{header}" ({target}/ is not below it)')
        if target != folder and not is_test:
            graph[(folder, target)] += 1
    return faults, graph


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    layers = read_layers(argv[1])
    try:
        faults, graph = check(layers, pathlib.Path(argv[2]))
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    if "--graph" in argv:
        for folder in dict.fromkeys(folder for folder, _ in layers.values()):
            edges = sorted(((t, n) for (f, t), n in graph.items() if f == folder),
                           key=lambda e: -e[1])
            print(f"{folder:9} -> " + ", ".join(f"{t} {n}" for t, n in edges))
        return 0
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
