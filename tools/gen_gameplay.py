#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the gameplay scene files of both modes into assets/scenes/:

  gameplay_common.yaml      materials and the building blocks both modes place
  vehicles_<mode>.yaml      the drivable vehicles of the mode, in the showroom's order
  levels_<mode>.yaml        the mode's scenery, traffic and passers-by templates
  gameplay_<mode>.yaml      the scene: manager, cameras, world, the levels, play screen

The YAML files are the source of truth in the repository; this script is how they were
laid out (courses, fields, the autopilot's routes), and it checks that every route keeps
clear of the scenery and of the failure zones it should not touch. A test (test_autoplay,
SceneGenerator) fails when the committed files are not its output, so a change made by
hand in the YAML goes into the script as well. Run it from anywhere:
  python3 tools/gen_gameplay.py [--check] [OUTDIR]
With --check it writes nothing and fails when the files in OUTDIR differ from its output.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "scenegen"))

import farming  # noqa: E402
import landscape  # noqa: E402
import parts  # noqa: E402
import scene  # noqa: E402
import settings  # noqa: E402
import vehicles  # noqa: E402
import wheat  # noqa: E402
from emit import O, obj_lines, template_lines, value  # noqa: E402

HEADER = ("# Laid out by tools/gen_gameplay.py, which also checks every route against the scenery;\n"
          "# test_autoplay checks that this file is its output: edit here and carry the change into\n"
          "# the generator (or the other way round), then run it.\n")


def materials_lines(mats):
    out = ["materials:"]
    for name, m in mats:
        out.append(f"  {name}: {{ " + ", ".join(f"{k}: {value(v)}" for k, v in m.items()) + " }")
    return out


def templates_lines(ts):
    out = ["templates:"]
    for name, o in ts.items():
        out.extend(template_lines(name, o))
    return out


def common_file():
    lines = [HEADER.rstrip(),
             "# What both gameplay scenes share: the materials, the points of a course (coins,",
             "# checkpoints, task starts, finishes, gate triggers), the failure zones, crop patches and",
             "# plough strips, the buildings and trees, the bystanders and the cars of the ring roads.",
             "# Templates carry the farming tags; the wheat scene overrides them where it places them."]
    lines += materials_lines(parts.MATERIALS)
    ts = parts.common_templates()
    ts.update(parts.traffic_templates())
    lines += templates_lines(ts)
    return "\n".join(lines) + "\n"


def vehicles_file(mode):
    prefix = "Farm" if mode == "farming" else "Wheat"
    lines = [HEADER.rstrip(),
             f"# The drivable vehicles of the {mode} mode, in the showroom's order (Players[i] is the",
             "# showroom's vehicle i). Each carries the mode's task script, its car controller's handling,",
             "# its attachments (Assets, hidden until a level shows them) with the surface changers of the",
             "# working ones, the moving parts (Anim), the finish camera and the closing camera. The",
             "# attachments are the templates ...Kit, placed at each vehicle's own hitch."]
    ts = {name: kit for name, (kit, _, _, _) in vehicles.kits(mode).items()}
    ts.update({f"{prefix}Vehicle{i}": vehicles.vehicle(mode, i) for i in range(5)})
    lines += templates_lines(ts)
    return "\n".join(lines) + "\n"


def levels_file(mode, levels, module):
    lines = [HEADER.rstrip(),
             f"# The {mode} mode's scenery templates (prefab_Lvl), the road traffic of each level's ring",
             "# road (TrafficN for level N + 1) and the passers-by. Each level's area has its own group."]
    ts = {}
    for name, which in module.PREFABS:
        ts[name] = O(None, note=f"scenery of levels {', '.join(str(n + 1) for n in which)}",
                     children=[O(f"Area{n}", pos=[levels[n].origin[0], 0, levels[n].origin[1]],
                                 children=levels[n].scenery) for n in which])
    for n, L in enumerate(levels):
        ox, oz = L.origin
        cars = []
        # cars start spread round the ring; each level's differ a little
        spots = [("CarRed", (0, 110.2)), ("CarBlue" if n % 2 else "CarWhite", (0, -113.8)),
                 ("Lorry", (110.2, 10 * (n % 3)))]
        for k, (t, p) in enumerate(spots[:3]):
            cars.append(O(f"{t}", use=t, pos=[p[0], 0, p[1]]))
        ts[f"Traffic{n}"] = O(None, pos=[ox, 0, oz], note=f"the ring road of level {n + 1}", children=cars)
    groups = []
    for n in module.PASSER_AREAS:
        L = levels[n]
        groups.append(O(f"Area{n}", pos=[L.origin[0], 0, L.origin[1]],
                        children=[O("Walker", use="WalkerNorth" if n % 2 else "Walker",
                                    pos=[25, 0, 103] if n % 2 else [-30, 0, -103])]))
    ts["Passersby"] = O(None, note="a passer-by on the footpath of every area", children=groups)
    lines += templates_lines(ts)
    return "\n".join(lines) + "\n"


def gameplay_file(mode, levels, module):
    farming = mode == "farming"
    G = "Gameplay1" if farming else "Gameplay2"
    name = "Gameplay" if farming else "Gameplay_Wheat"
    prefix = "Farm" if farming else "Wheat"
    lines = [HEADER.rstrip(),
             f"# The {mode} mode's gameplay scene (\"{name}\"): the level manager {G}, the driving camera",
             "# and controls, the world, the level roots and the play screen with its panels.",
             "# A level root's first children are the ones the scripts switch by index (see each",
             "# level's notes); then its start point, course, fields, failure zones, bystanders, the",
             "# markers the vehicle is carried to, and the autopilot's route (AutopilotRoute on the",
             "# root, its legs under Autopilot). Cut-in cameras sit below the driving camera (depth -1),",
             "# so a cut-in set draws only while the driving camera is off; finish cameras sit above it.",
             "sky: SkySunny",
             f"include: [gameplay_common.yaml, vehicles_{mode}.yaml, levels_{mode}.yaml]",
             "objects:"]
    markers = module.MARKERS
    world, fo_refs = module.farm_objects()
    objs = [scene.manager(mode, len(levels), markers, module.GATE_WINGS, fo_refs, [p for p, _ in module.PREFABS],
                          [f"{prefix}Vehicle{i}" for i in range(5)])]
    objs += scene.cameras()
    objs.append(scene.ground())
    extras = module.world_extras()
    areas = {}
    for L in levels:
        areas.setdefault(tuple(L.origin), []).append(L)
    land, problems = landscape.world_land(mode, areas, [world] + extras)
    objs.append(O("World", children=[world] + extras + [land]))
    for L in levels:
        L.task = module.TEXTS[L.n]
        L.plan = module.PLANS[L.n]
    objs.append(O("Levels", children=[L.root(module.SLOTS) for L in levels]))
    objs.append(scene.canvas(mode, module.TEXTS))
    for o in objs:
        lines.extend(obj_lines(o, 2))
    return "\n".join(lines) + "\n", problems


def settings_file():
    lines = [settings.HEADER.rstrip(), "objects:"]
    for o in settings.scene_objects():
        lines.extend(obj_lines(o, 2))
    return "\n".join(lines) + "\n"


def build():
    files = {"gameplay_common.yaml": common_file(), "settings.yaml": settings_file()}
    problems = parts.zone_drawing_problems(parts.common_templates())
    for mode, module in (("farming", farming), ("wheat", wheat)):
        levels = [f() for f in module.LEVELS]
        for L in levels:
            problems += L.check()
            problems += L.turning_room()
        files[f"vehicles_{mode}.yaml"] = vehicles_file(mode)
        files[f"levels_{mode}.yaml"] = levels_file(mode, levels, module)
        files[f"gameplay_{mode}.yaml"], land_problems = gameplay_file(mode, levels, module)
        problems += land_problems
        for L in levels:
            problems += L.course_problems + L.hazard_problems()
    return files, problems


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    out = args[0] if args else os.path.join(HERE, "..", "assets", "scenes")
    files, problems = build()
    for p in problems:
        print("problem:", p, file=sys.stderr)
    if problems:
        return 1
    differ = []
    for name, textv in files.items():
        path = os.path.join(out, name)
        if check:
            try:
                with open(path) as f:
                    if f.read() != textv:
                        differ.append(name)
            except FileNotFoundError:
                differ.append(name)
        else:
            with open(path, "w") as f:
                f.write(textv)
    if differ:
        print("differs from the generator's output: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
