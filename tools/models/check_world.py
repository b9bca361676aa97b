# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the exported building and prop models against what the scenes expect of them.

    python3 tools/models/check_world.py [DIR]     (default: assets/models)
    python3 tools/models/check_world.py --markdown [DIR]   (the table of docs/models.md)

Reads each .glb's JSON and buffers (no Blender needed), and prints per model: nodes,
draw batches (mesh primitives), triangles, file size and its size in the game's axes
(width x, height y, length z). It fails when a model is missing, its size is off, a node
the game moves is missing, the tint slot is missing, it leaves its triangle budget, or its
origin is not where the game expects it (on the ground in the middle; coin and wheel centred),
a primitive lacks normals or texture coordinates, or a material is double-sided.
"""

import math
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glb import local_matrix as node_matrix, matmul as mat_mul, positions, read_glb  # noqa: E402

# name: (width, height, length or None when free, required nodes, triangle budget, centred)
EXPECTED = {
    "barn": ((8.6, 7.1, 10.6), [], (500, 3000), False),
    "house": ((6.6, 5.2, 7.6), [], (500, 3000), False),
    "silo": ((3.2, 9.6, 3.2), [], (500, 3000), False),
    "windmill": ((None, None, None), ["sails"], (500, 3000), False),
    "shed": ((10.6, 4.5, 7.6), [], (500, 3000), False),
    "fence": ((2.1, 1.1, None), [], (100, 600), False),
    "gate": ((4.2, 1.5, None), [], (100, 600), False),
    "arch": ((None, None, None), [], (300, 3000), False),
    "hay": ((1.2, 1.4, 1.4), [], (100, 600), False),
    "tree": ((2.9, 4.4, None), [], (300, 1200), False),
    "pine": ((2.8, 4.6, None), [], (300, 1200), False),
    "birch": ((None, None, None), [], (300, 1200), False),
    "bush": ((1.7, 1.0, None), [], (100, 600), False),
    "rock": ((1.7, 1.0, None), [], (100, 600), False),
    "hedge": ((4.0, None, None), [], (100, 800), False),
    "pond_edge": ((12.2, None, 12.2), [], (300, 3000), False),
    "coin": ((1.0, 1.0, None), [], (100, 600), True),
    "arrow": ((1.2, None, 2.0), [], (20, 600), False),
    "person": ((None, 1.85, None), [], (100, 1500), False),
    "car": ((2.0, 1.5, 4.2), ["wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"], (500, 8000), False),
    "truck": ((2.5, 3.2, 7.1), ["wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"], (1000, 8000), False),
    "wheel": ((0.3, 1.0, 1.0), [], (100, 1500), True),
}
TOLERANCE = 0.1  # of the size, or 0.15 m, whichever is more


def read_model(path):
    doc, binary = read_glb(path)
    info = {"nodes": [], "prims": 0, "tris": 0, "lacks": set(),
            "materials": [m.get("name", "") for m in doc.get("materials", [])],
            "double_sided": [m.get("name", "") for m in doc.get("materials", []) if m.get("doubleSided")]}
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    scene = doc["scenes"][doc.get("scene", 0)]
    stack = [(i, [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]) for i in scene["nodes"]]
    while stack:
        i, parent = stack.pop()
        n = doc["nodes"][i]
        info["nodes"].append(n.get("name", f"#{i}"))
        m = mat_mul(parent, node_matrix(n))
        if "mesh" in n:
            for p in doc["meshes"][n["mesh"]]["primitives"]:
                if p.get("mode", 4) != 4:
                    raise ValueError(f"{path}: primitive mode {p.get('mode')} is not triangles")
                info["prims"] += 1
                for attr in ("NORMAL", "TEXCOORD_0"):
                    if attr not in p["attributes"]:
                        info["lacks"].add(attr)
                count = doc["accessors"][p["indices"]]["count"] if "indices" in p else \
                    doc["accessors"][p["attributes"]["POSITION"]]["count"]
                info["tris"] += count // 3
                for v in positions(doc, binary, p["attributes"]["POSITION"]):
                    w = [sum(m[r][c] * (list(v) + [1])[c] for c in range(4)) for r in range(3)]
                    lo = [min(a, b) for a, b in zip(lo, w)]
                    hi = [max(a, b) for a, b in zip(hi, w)]
        stack += [(c, m) for c in n.get("children", [])]
    info["lo"], info["hi"] = lo, hi
    info["bytes"] = os.path.getsize(path)
    return info


def problems(name, info):
    size, nodes, (tmin, tmax), centred = EXPECTED[name]
    out = []
    got = [info["hi"][i] - info["lo"][i] for i in range(3)]
    for axis, want, have in zip("whl", size, got):
        if want is not None and abs(have - want) > max(0.15, TOLERANCE * want):
            out.append(f"{axis} is {have:.2f} m, the scenes expect {want} m")
    missing = [n for n in nodes if n not in info["nodes"]]
    if missing:
        out.append("no node " + ", ".join(missing))
    if not any(m.startswith("paint") for m in info["materials"]) and name != "pond_edge":
        out.append("no paint* material (tint slot)")
    if info["lacks"]:
        out.append("a primitive without " + ", ".join(sorted(info["lacks"])))
    if info["double_sided"]:
        out.append("double-sided material(s) " + ", ".join(info["double_sided"]))
    if not tmin <= info["tris"] <= tmax:
        out.append(f"{info['tris']} triangles, the budget is {tmin}-{tmax}")
    mid = [(info["hi"][i] + info["lo"][i]) / 2 for i in range(3)]
    if centred:
        if max(abs(c) for c in mid) > 0.03:
            out.append("not centred on its origin")
    else:
        if abs(info["lo"][1]) > 0.03:
            out.append(f"its foot is at {info['lo'][1]:.2f} m, not on the ground")
        if max(abs(mid[0]), abs(mid[2])) > max(0.15, 0.06 * max(got[0], got[2])):
            out.append(f"the footprint's middle is at x {mid[0]:.2f}, z {mid[2]:.2f}")
    return out


def markdown(folder):
    """The measured table of docs/models.md."""
    print("| model | size w × h × l (m) | nodes | tint slot | triangles | draws | bytes |")
    print("|---|---|---|---|---|---|---|")
    for name in EXPECTED:
        info = read_model(os.path.join(folder, name + ".glb"))
        size = " × ".join(f"{info['hi'][i] - info['lo'][i]:.2f}".rstrip("0").rstrip(".") for i in range(3))
        nodes = ", ".join(f"`{n}`" for n in sorted(info["nodes"], key=lambda n: (n != name, n)))
        paint = [f"`{m}`" for m in info["materials"] if m.startswith("paint")]
        print(f"| `{name}` | {size} | {nodes} | {', '.join(paint) or 'none'} | {info['tris']} | {info['prims']} | "
              f"{info['bytes']} |")


def main(argv):
    table = "--markdown" in argv
    argv = [a for a in argv if a != "--markdown"]
    folder = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                                                "models")
    if table:
        markdown(folder)
        return 0
    failed = 0
    print(f"{'model':<10} {'tris':>6} {'draws':>5} {'bytes':>8}  {'w x h x l (m)':<20} nodes")
    for name in EXPECTED:
        path = os.path.join(folder, name + ".glb")
        if not os.path.exists(path):
            print(f"{name:<10} missing: {path}")
            failed += 1
            continue
        try:
            info = read_model(path)
        except (ValueError, KeyError, IndexError, struct.error) as e:
            print(f"{name:<10} unreadable: {e}")
            failed += 1
            continue
        got = [info["hi"][i] - info["lo"][i] for i in range(3)]
        dims = " x ".join(f"{g:.2f}" for g in got)
        print(f"{name:<10} {info['tris']:>6} {info['prims']:>5} {info['bytes']:>8}  {dims:<20} {', '.join(info['nodes'])}")
        for p in problems(name, info):
            print(f"{'':<10} FAIL: {p}")
            failed += 1
    if failed:
        print(f"{failed} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
