#!/usr/bin/env python3
"""The ordered include check: every source of the product includes only
headers of its own folder and of the folders below it, and no two units
include each other round a circle.

    layers_check.py SOURCE_ROOT

Folders are ranked lowest first; folders of one rank stand side by side and
may not include each other. A unit is a header with its source file. Exits 1
and lists every edge that runs back up and every cycle of units.
"""
import os
import re
import sys

# Lowest first. The C libraries stand alone (their own folder, each other's
# public headers and the header-only platform files); the platform layer is
# the bottom of the application library; the programs' windows sit on their cores.
RANKS = [
    ["faxlib", "utillib", "netlib"],
    ["shared/platform"],
    ["shared/base"],
    ["shared/runtime"],
    ["shared/files"],
    ["shared/session", "shared/jcode"],
    ["shared/web"],
    ["shared/dialogs"],
    ["converter", "mailer"],
    ["converter/gui", "mailer/gui"],
    ["tools"],
]
# Public headers of the C libraries may be included from anywhere above them.
PUBLIC = re.compile(r"^(faxlib|utillib|netlib)/include/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".h", ".hpp", ".c", ".cpp")


def folder_of(path):
    """The ranked folder a repository path belongs to, or None."""
    best = None
    for rank, folders in enumerate(RANKS):
        for f in folders:
            if path == f or path.startswith(f + "/"):
                if best is None or len(f) > len(best[1]):
                    best = (rank, f)
    return best


def main(root):
    units = {}  # unit -> set of units it includes
    problems = []
    for top in ("faxlib", "utillib", "netlib", "shared", "converter", "mailer", "tools"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                own = folder_of(path)
                if own is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                unit = os.path.splitext(path)[0]
                edges = units.setdefault(unit, set())
                for inc in INCLUDE.findall(text):
                    target = inc
                    if not os.path.exists(os.path.join(root, target)):
                        local = os.path.normpath(os.path.join(os.path.dirname(path), inc))
                        if os.path.exists(os.path.join(root, local)):
                            target = local
                        else:
                            continue  # a system or generated header
                    if target.startswith(("tests/", "fuzz/", "bench/")):
                        problems.append(f"{path}: includes the test-side {target}")
                        continue
                    other = folder_of(target)
                    if other is None:
                        continue
                    tunit = os.path.splitext(target)[0]
                    if tunit != unit:
                        edges.add(tunit)
                    if other[1] == own[1] or (PUBLIC.match(target) and own[0] > 0):
                        continue
                    if own[1] in ("faxlib", "utillib", "netlib") and other[1] == "shared/platform":
                        continue  # the header-only platform files the C libraries share
                    if own[1] in ("faxlib", "utillib", "netlib") and PUBLIC.match(target):
                        continue
                    if other[0] >= own[0]:
                        problems.append(f"{path} ({own[1]}): includes {target} ({other[1]})")
    # Cycles of units (Tarjan's strongly connected components).
    index, low, on, stack, sccs = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in units.get(v, ()):
            if w not in units:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(units):
        if v not in index:
            visit(v)
    for comp in sccs:
        problems.append("units include each other round a circle: " + ", ".join(comp))
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(units)} units: no edge runs back up, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
