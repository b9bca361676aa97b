#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every #include "..." in src/ comes from the same layer or one below it.

The layers and what each may use are the fw_layer() calls of the CMake files (CMakeLists.txt,
src/drivers/CMakeLists.txt): a layer's DIRS are its folders under src/, USES the layers right
below it. A layer may include
what it uses and, through them, everything those use in turn. Prints each include that breaks
the order as FILE:LINE: LAYER -> LAYER (the include), and exits 1 if there is one.

    tools/check_layers.py [--root DIR] [--print-table]
"""
import argparse
import os
import re
import sys

CALL = re.compile(r"^\s*fw_layer\((.*?)\)", re.S | re.M)
KEYWORDS = {"DIRS", "USES", "LINK", "EXCLUDE"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(root):
    """{layer: {"dirs": [...], "uses": [...]}} from the CMake files."""
    layers = {}
    for cmake in ("CMakeLists.txt", os.path.join("src", "drivers", "CMakeLists.txt")):
        path = os.path.join(root, cmake)
        if not os.path.exists(path):
            continue
        text = open(path, encoding="utf-8").read()
        text = re.sub(r"#[^\n]*", "", text)
        for call in CALL.finditer(text):
            words = call.group(1).split()
            if not words:
                continue
            entry = {"dirs": [], "uses": []}
            key = None
            for w in words[1:]:
                if w in KEYWORDS:
                    key = w.lower()
                elif key in entry:
                    entry[key].append(w)
            if words[0] in layers:
                sys.exit(f"{cmake}: layer {words[0]} is declared twice")
            layers[words[0]] = entry
    if not layers:
        sys.exit(f"{root}: no fw_layer() calls in its CMake files")
    for name, entry in layers.items():
        for dep in entry["uses"]:
            if dep not in layers:
                sys.exit(f"layer {name} uses {dep}, which is no layer")
    return layers


def below(layers, start):
    """Every layer start stands on: what it uses, what those use, and so on."""
    seen, todo = set(), [start]
    while todo:
        for dep in layers[todo.pop()]["uses"]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def allowed_edges(layers):
    """What each layer may include: itself and what it stands on."""
    return {name: {name} | below(layers, name) for name in layers}


def layer_of(layers, path):
    """The layer whose folder holds path (relative to src/), the deepest folder winning."""
    best, best_len = None, -1
    for name, entry in layers.items():
        for d in entry["dirs"]:
            if (path == d or path.startswith(d + "/")) and len(d) > best_len:
                best, best_len = name, len(d)
    return best


def check(root, layers):
    allowed = allowed_edges(layers)
    src = os.path.join(root, "src")
    problems = []
    unplaced = []
    for dirpath, _, files in os.walk(src):
        for fn in sorted(files):
            if not fn.endswith((".cpp", ".hpp", ".h")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, fn), src).replace(os.sep, "/")
            # The window's tests are a test program, not a layer.
            if rel.startswith("drivers/tests/"):
                continue
            own = layer_of(layers, rel)
            if own is None:
                unplaced.append(rel)
                continue
            with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = layer_of(layers, m.group(1))
                    if target is None or target in allowed[own]:
                        continue
                    problems.append(f"src/{rel}:{number}: {own} -> {target} ({m.group(1)})")
    for rel in unplaced:
        problems.append(f"src/{rel}: in no layer's folder (add it to a fw_layer's DIRS)")
    return problems


def table_lines(layers):
    lines = []
    for name, entry in layers.items():
        uses = " ".join(entry["uses"]) or "-"
        lines.append(f"{name:9} {' '.join(entry['dirs']):17} {uses}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--print-table", action="store_true", help="print the layers and exit")
    args = parser.parse_args()
    layers = read_layers(args.root)
    table = table_lines(layers)
    if args.print_table:
        print("\n".join(table))
        return 0
    problems = check(args.root, layers)
    # The architecture page quotes the table; it says what the build does, or it is wrong.
    doc = os.path.join(args.root, "docs", "architecture.md")
    if os.path.exists(doc) and "\n".join(table) not in open(doc, encoding="utf-8").read():
        problems.append("docs/architecture.md: its table of the layers is not the fw_layer() "
                        "calls' (put in what tools/check_layers.py --print-table prints)")
    for p in problems:
        print(p)
    print(f"{len(layers)} layers, {len(problems)} against the order")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
