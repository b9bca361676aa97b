#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the gameplay scene files with an eleventh farming level into OUTDIR, the way
docs/levels.md adds one: a level function, its instruction text, its plan and its place in
a scenery group, added to the farming mode's tables; then the generator's own build and
checks. The shipped files keep their ten levels: this writes only into OUTDIR.

  python3 tests/autoplay/eleventh_level.py OUTDIR
"""

import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(ROOT, "tools"), os.path.join(ROOT, "tools", "scenegen")]

import farming  # noqa: E402
import gen_gameplay  # noqa: E402
from course import Course, start  # noqa: E402
from emit import O  # noqa: E402
from level import Level  # noqa: E402
from plans import FINISH_VIEW, plan, straight  # noqa: E402


def f10():
    L = Level("farming", 10, farming.area(10), "level 11: the bales round the pond to the barn")
    way = Course(L, [(-80, -85), (-80, -10), (-30, 30), (40, 30), (60, 60)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.35, 0.7])
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[1] = O("Barnyard", children=[O("Barn", use="Barn", pos=[85, 0, 70], rot=[0, -90, 0])])
    L.solid_circle((85, 70), 6.4, "barn")
    L.slots[2] = O("Fails", children=[L.pond((-58, -50), 6), L.ditch((0, 5), (40, 5), 3)])
    L.extra += [start(L, (-80, -85), 0), way.track(),
                O("Bystanders", children=[L.farmer((-95, 20), 0)])]
    way.leg()
    L.fail_leg("IntoThePond", [(-80, -85), (-80, -66), (-58, -50)])
    L.trees([(-60, -95), (-100, -40), (10, -40), (-40, 70), (20, 80)])
    farming.scenery_ring(L)
    return L


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    farming.LEVELS.append(f10)
    farming.TEXTS.append("Carry the hay bales on your trailer round the pond to the barn and reach"
                         " the finish. Mind the pond and the ditch!")
    farming.PLANS.append(plan(set_up=straight(10),
                              vehicle_set_up=["show asset 6", "passthrough asset 6", "show asset 7",
                                              "chase distance 12"],
                              finish=FINISH_VIEW))
    # The level's area gets the countryside scenery (prefab_Lvl[1], "scenery 1" above).
    for name, areas in farming.PREFABS:
        if name == "Countryside":
            areas.append(10)
    return gen_gameplay.main(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
