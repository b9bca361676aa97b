# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads .glb files back and prints, per model, its size, triangles, meshes, materials and nodes;
checks what the game relies on (moving nodes present, wheels under their steering knuckles,
no textures, a tint slot, sizes within the budget). Exits 1 when a check fails.

    python3 tools/models/inspect_glb.py [FILE.glb...]     (default: every assets/models/*.glb)
    python3 tools/models/inspect_glb.py --nodes FILE.glb  (also lists each node and its parent)
"""

import glob
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glb import local_matrix, matmul, positions, read_glb  # noqa: E402


HERE = os.path.dirname(os.path.abspath(__file__))

# Nodes the game animates, per model: name -> the node it must hang under (None: anywhere).
FRONT_STEER = {"steer_fl": None, "steer_fr": None, "wheel_fl": "steer_fl", "wheel_fr": "steer_fr",
               "wheel_rl": None, "wheel_rr": None}
REAR_STEER = {"steer_rl": None, "steer_rr": None, "wheel_rl": "steer_rl", "wheel_rr": "steer_rr",
              "wheel_fl": None, "wheel_fr": None}
REQUIRED = {
    "tractor_compact": FRONT_STEER, "tractor_farm": FRONT_STEER, "tractor_heavy": FRONT_STEER,
    "tractor_power": dict(FRONT_STEER, fender_fl="steer_fl", fender_fr="steer_fr"), "harvester": dict(REAR_STEER, auger=None),
    "trolley": {"wheel_rl": None, "wheel_rr": None},
    "combine_reel": {"reel": None}, "seeder_rotor": {"rotor": None}, "mower_disc": {"disc": None},
}
# Triangle budget per kind of model.
BUDGET = {"vehicle": (3000, 8000), "implement": (500, 3000), "small": (100, 600)}
VEHICLES = {"tractor_compact", "tractor_farm", "tractor_heavy", "tractor_power", "harvester"}
IMPLEMENTS = {"drawbar", "trolley", "harrow", "plough", "seeder", "seeder_folded", "mower", "combine_header",
              "combine_reel", "sprayer_tank", "spray_boom"}
# Moving parts of implements, the roof light and the loads.
SMALL = {"seeder_rotor", "mower_disc", "beacon", "sack", "crate", "water_tank", "grain_heap", "flour_bag"}


def inspect(path):
    doc, binary = read_glb(path)
    name = os.path.basename(path)[:-4]
    nodes = doc.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    world = {}

    def world_of(i):
        if i not in world:
            m = local_matrix(nodes[i])
            world[i] = matmul(world_of(parent[i]), m) if i in parent else m
        return world[i]

    tris, meshes = 0, 0
    lo, hi = [float("inf")] * 3, [float("-inf")] * 3
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        meshes += 1
        for p in doc["meshes"][n["mesh"]]["primitives"]:
            if p.get("mode", 4) != 4:
                continue
            count = doc["accessors"][p["indices"]]["count"] if "indices" in p else \
                doc["accessors"][p["attributes"]["POSITION"]]["count"]
            tris += count // 3
            m = world_of(i)
            for v in positions(doc, binary, p["attributes"]["POSITION"]):
                for k in range(3):
                    c = m[k][0] * v[0] + m[k][1] * v[1] + m[k][2] * v[2] + m[k][3]
                    lo[k], hi[k] = min(lo[k], c), max(hi[k], c)
    problems = []
    names = {n.get("name"): i for i, n in enumerate(nodes)}
    for want, under in REQUIRED.get(name, {}).items():
        if want not in names:
            problems.append(f"no node {want}")
        elif under is not None:
            p = parent.get(names[want])
            if p is None or nodes[p].get("name") != under:
                problems.append(f"{want} is not under {under}")
    for i, n in enumerate(nodes):
        nm = n.get("name", "")
        p = parent.get(i)
        if p is not None and nodes[p].get("name", "").startswith("steer_"):
            if any(abs(t) > 1e-4 for t in n.get("translation", [0, 0, 0])):
                problems.append(f"{nm} is not at the hub of {nodes[p].get('name')}")
        if nm.startswith("wheel_") and "mesh" in n:
            # A wheel turns about its node's origin: its mesh must be round about that point.
            lo_w, hi_w = [float("inf")] * 3, [float("-inf")] * 3
            for prim in doc["meshes"][n["mesh"]]["primitives"]:
                a = doc["accessors"][prim["attributes"]["POSITION"]]
                lo_w = [min(x, y) for x, y in zip(lo_w, a["min"])]
                hi_w = [max(x, y) for x, y in zip(hi_w, a["max"])]
            if abs(lo_w[1] + hi_w[1]) > 0.02 or abs(lo_w[2] + hi_w[2]) > 0.02:
                problems.append(f"{nm} is not centred on its axle")
    kind = "vehicle" if name in VEHICLES else "implement" if name in IMPLEMENTS else "small" if name in SMALL else None
    if kind:
        loose = [n.get("name", "") for n in nodes if n.get("name", "") != "body" and
                 n.get("name", "").split("_")[0] not in ("wheel", "steer", "fender") and
                 n.get("name") not in ("reel", "rotor", "disc", "auger")]
        if loose:
            problems.append("parts left unjoined: " + " ".join(loose[:5]))
    if doc.get("images") or doc.get("textures"):
        problems.append("has textures")
    mats = [m.get("name", "") for m in doc.get("materials", [])]
    if kind:
        lo_b, hi_b = BUDGET[kind]
        if not lo_b <= tris <= hi_b:
            problems.append(f"{tris} triangles outside {lo_b}-{hi_b}")
        if not any(m.startswith("paint") for m in mats) and name not in ("beacon", "seeder_rotor", "mower_disc"):
            problems.append("no tint slot (a material named paint...)")
    size = [b - a for a, b in zip(lo, hi)]
    return dict(name=name, bytes=os.path.getsize(path), tris=tris, meshes=meshes, mats=mats, nodes=nodes,
                parent=parent, size=size, lo=lo, hi=hi, problems=problems)


def main(argv):
    show_nodes = "--nodes" in argv
    files = [a for a in argv if a != "--nodes"] or sorted(glob.glob(os.path.join(HERE, "..", "..", "assets", "models",
                                                                             "*.glb")))
    bad = 0
    print(f"{'model':16} {'KB':>6} {'tris':>6} {'meshes':>6}  {'w x h x l (m)':18} tint  moving nodes")
    for f in files:
        r = inspect(f)
        # glTF: x is the model's left, y up, z forward.
        w, h, l = r["size"]
        moving = [n.get("name") for n in r["nodes"] if n.get("name", "").split("_")[0] in
                  ("wheel", "steer", "fender") or n.get("name") in ("reel", "auger", "rotor", "disc")]
        tint = "yes" if any(m.startswith("paint") for m in r["mats"]) else "no"
        print(f"{r['name']:16} {r['bytes'] / 1024:6.0f} {r['tris']:6d} {r['meshes']:6d}  "
              f"{w:4.2f} x {h:4.2f} x {l:4.2f}  {tint:4}  {' '.join(moving)}")
        if show_nodes:
            for i, n in enumerate(r["nodes"]):
                p = r["parent"].get(i)
                print(f"    {n.get('name', '?'):14} parent {r['nodes'][p].get('name') if p is not None else '-':10} "
                      f"at {[round(v, 3) for v in n.get('translation', [0, 0, 0])]}")
        for p in r["problems"]:
            print(f"  PROBLEM {r['name']}: {p}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
