# SPDX-License-Identifier: GPL-3.0-or-later
"""The levels of the farming mode (scene "Gameplay"); docs/levels.md says how to add one."""

import geom
from course import Course, start
from emit import O
from level import Level
from plans import CUT_IN_SET_UP, FINISH_VIEW, carried, closing, cut_in_a, cut_in_b, cut_in_c, cut_in_d, plan, straight  # noqa: F401
from parts import part, ring_road, v3
from scene import cut_in_camera, gate, slide_camera


def area(n):
    """Each level has an area of its own, 500 m from the next and five to a row, the rows
    600 m apart (only one root is live)."""
    return (-1000 + 500 * (n % 5), 600 * (n // 5))


TEXTS = [
    "Drive along the farm lane to the farmyard and stop at the chequered finish. Keep off the"
    " pond and the ditch!",
    "Your trolley is hitched. Take it along the lanes to the big barn and reach the finish."
    " Mind the ditch and the pond!",
    "Go through the gate to the field. Plough along the strips, then drive to the flag: you will"
    " take the harrow to the second field. Harrow it until the bar is done. Mind the pond and"
    " the ditch!",
    "Go through the gate to the field and plough it until the bar is done. Keep away from the"
    " quarry edge and the pond!",
    "Drive to the field. There the seed drill unfolds: sow the field until the bar is done."
    " Mind the pond and the ditch!",
    "Drive to the meadow and mow it with the front mower until the bar is done. Mind the ditch"
    " and the pond!",
    "Carry the hay bales on your trailer to the hay barn and reach the finish. Keep out of the"
    " river and the pond!",
    "Take the animal feed to the stable and reach the finish in the stable yard. Mind the pond"
    " and the ditch!",
    "Tow the produce trolley to the village market and reach the finish. Keep away from the"
    " quarry edge and the pond!",
    "Tow the water tank to the cattle pasture and reach the finish by the troughs. Mind the pond"
    " and the ditch!",
]


def scenery_ring(L):
    L.scenery.append(ring_road())


def f0():
    L = Level("farming", 0, area(0), "level 1: along the farm lane to the farmyard")
    way = Course(L, [(-78, -88), (-78, -20), (-40, 10), (20, 10), (45, 40), (45, 66)])
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.4, 0.75])
    finish = L.finish(fp, fy)
    L.slots[0] = O("CutIn", active=False, note="26 s over the farm while the tractor is unloaded",
                   children=[cut_in_camera("Orbit", (-15, 0), 62, 30, speed=8)])
    L.slots[1] = O("Course", active=False, note="shown when the cut-in is over",
                   children=way.coins(avoid=where) + cps + [finish])
    L.slots[2] = O("Arrival", active=False, note="the closing view at the farmyard (19.3 s)",
                   children=[slide_camera("Camera", (22, 36), 45, 5, 8, 14, speed=0.8),
                             part("Greeter", "person", v3((52, 63)), [1.1, 1.1, 1.1], [0.3, 0.45, 0.7],
                                  comps=[{"type": "Animator", "motion": "bob", "axis": [0, 1, 0], "speed": 0.6,
                                          "amount": 0.15}])])
    L.extra += [start(L, (-78, -88), 0), way.track(),
                O("Fails", children=[L.pond((-64, -50), 6), L.ditch((-30, -2), (10, -2), 2.5)]),
                O("Bystanders", children=L.paddock((-60, -72), 0) + [L.farmer((-87, -40), 0)])]
    way.leg()
    L.fail_leg("IntoThePond", [(-78, -88), (-78, -66), (-64, -50)])
    L.thing("House", (25, 82), 180, r=4.6)
    L.thing("Barn", (62, 84), 180, r=6.4)
    L.thing("Silo", (74, 62), r=1.8)
    L.thing("Shed", (0, 46), r=6.1)
    L.thing("Windmill", (-30, 55), r=1.3)
    L.thing("HayBale", (58, 50), r=0.8)
    L.thing("HayBale", (60, 47), r=0.8)
    L.trees([(-93, -78), (-95, -60), (-55, 30), (-20, 32), (5, -15), (30, -12), (70, 20), (76, 36),
             (-96, 10), (90, 70)])
    scenery_ring(L)
    return L


def f1():
    L = Level("farming", 1, area(1), "level 2: the trolley to the big barn")
    way = Course(L, [(70, -88), (70, -35), (30, -5), (-30, -5), (-40, 35), (-40, 64)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.35, 0.7])
    L.slots[0] = O("CutIn", active=False, note="14 s: the farmer brings the trolley",
                   children=[slide_camera("Camera", (60, -95), 50, 4, 8, 10, speed=0.8),
                             part("Trolley", "trolley", v3((77, -80)), [1.05, 1.05, 1.05], [0.7, 0.5, 0.25]),
                             part("Farmer", "person", v3((75, -76)), [1, 1, 1], [0.3, 0.5, 0.25])])
    L.slots[1] = O("Course", active=False, note="shown when the cut-in is over",
                   children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[2] = O("Barnyard", children=[part("Cart", "trolley", v3((-58, 70)), [1, 1, 1], [0.6, 0.45, 0.3])])
    L.thing("Barn", (-40, 86), 180, r=6.4, scenery=False)
    L.extra += [start(L, (70, -88), 0), way.track(),
                O("Fails", children=[L.ditch((82, -80), (82, -45), 3), L.pond((0, -28), 7)]),
                O("Bystanders", children=L.paddock((5, 22), 0) + [L.farmer((61, -70), 0)]),
                O("BigBarn", children=[O("Barn", use="Barn", pos=v3((-40, 86)), rot=[0, 180, 0])])]
    way.leg()
    L.fail_leg("IntoTheDitch", [(70, -88), (70, -75), (82, -62)])
    L.thing("House", (-72, 62), 90, r=4.6)
    L.thing("Silo", (-20, 72), r=1.8)
    L.thing("Windmill", (22, 45), r=1.3)
    L.trees([(58, -95), (84, -20), (50, 25), (-10, 22), (-60, 10), (-58, 35), (-25, 50), (90, 60), (-90, -60)])
    scenery_ring(L)
    return L


def f2():
    L = Level("farming", 2, area(2), "level 3: plough the first field, harrow the second")
    way = Course(L, [(-85, -75), (-5, -75)])
    gate_p = (-38, -75)
    cps, where = way.checkpoints([0.18])
    # the first field: strips to plough, then the flag at its southern headland
    field_a, lanes_a, entry_a = L.field("FieldA", (-20, -20), 0, 12, 20, None, strips="seen", patches=False, lanes=2)
    L.markers[0] = entry_a
    lane6 = geom.place((-20, -20), 0, (6 * 3.0, 0))
    finish_p = (lane6[0], -31.5)
    field_b, lanes_b, entry_b = L.field("FieldB", (45, -10), 0, 12, 14, "HarrowPatch", strips=None)
    L.markers[1] = entry_b
    # The immediate routine of this level plays no cut-in set: its view stays unused.
    L.slots[0] = O("CutIn", active=False, note="not played: the level hands over at once",
                   children=[slide_camera("Camera", (-60, -90), 45, 8, 12, 10)])
    L.slots[1] = O("PhaseOne", active=False, note="the way in and the first field; off at its flag",
                   children=way.coins(avoid=where + [gate_p], start=10, every=8, end=16) + cps
                   + [O("GateTrigger", use="GateTrigger", pos=v3(gate_p), rot=[0, 90, 0]),
                      L.task_start(way.end(8)[0], 90)]
                   + field_a + [L.finish(finish_p, 180, name="Flag")])
    L.slots[2] = O("PhaseTwo", active=False, note="the second field, to harrow", children=field_b)
    L.extra += [start(L, (-85, -75), 90), way.track(),
                gate("FieldGate", gate_p, 90, "Anim[0] and Anim[1] of the level manager"),
                O("Fails", children=[L.pond((-60, -62), 5), L.ditch((94, -20), (94, 30), 3)]),
                O("Bystanders", children=L.paddock((-60, -95), 0) + [L.farmer((-20, -66), 90)])]
    way.leg(carried=True)
    L.lanes_leg(lanes_a)
    L.leg("ToTheFlag", [geom.place((-20, -20), 0, (18, -8)), (lane6[0], -36)], speed=12, carried=True)
    L.lanes_leg(lanes_b)
    L.fail_leg("IntoThePond", [(-85, -75), (-72, -75), (-60, -62)])
    L.thing("Barn", (-80, -20), 90, r=6.4)
    L.thing("House", (-80, 10), 90, r=4.6)
    L.thing("Silo", (-65, -30), r=1.8)
    L.thing("Windmill", (-55, 40), r=1.3)
    L.trees([(-90, -88), (-50, -90), (0, -90), (30, -60), (60, -60), (10, 60), (40, 60), (-40, 70)])
    scenery_ring(L)
    return L


def f3():
    L = Level("farming", 3, area(3), "level 4: plough the field")
    way = Course(L, [(40, -92), (0, -92), (0, -40)])
    gate_p = (0, -62)
    cps, where = way.checkpoints([0.25])
    field, lanes, entry = L.field("Field", (-50, 0), 0, 12, 22, "PloughPatch")
    L.markers[2] = entry
    L.slots[0] = O("Course", children=way.coins(avoid=where + [gate_p], start=12, every=8, end=12) + cps
                   + [O("GateTrigger", use="GateTrigger", pos=v3(gate_p)), L.task_start(way.end(4)[0], 0)])
    L.slots[1] = O("Field", children=field)
    L.slots[2] = O("Quarry", children=[L.cliff((16, -65), 90, 24, 14),
                                       O("SignN", use="Sign", pos=[7, 0, -52], rot=[0, -90, 0]),
                                       O("SignS", use="Sign", pos=[7, 0, -76], rot=[0, -90, 0])]
                   + [O(f"Rock{k}", use="Rock", pos=v3(p)) for k, p in enumerate([(20, -50), (26, -56), (24, -80)])])
    for k, p in enumerate([(20, -50), (26, -56), (24, -80)]):
        L.solid_circle(p, 0.8, f"rock {k}")
    L.extra += [start(L, (40, -92), -90), way.track(),
                gate("FieldGate", gate_p, 0, "Anim[2] and Anim[3] of the level manager"),
                O("Fails", children=[L.pond((40, 30), 8)]),
                O("Bystanders", children=L.paddock((-30, -60), 0) + [L.farmer((-8, -88), 0)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("OverTheEdge", [(40, -92), (4, -92), (2, -80), (14, -68)])
    L.thing("Barn", (-80, -70), 90, r=6.4)
    L.thing("House", (-75, -40), 90, r=4.6)
    L.thing("Windmill", (60, 70), r=1.3)
    L.trees([(-30, -90), (-60, -90), (60, -80), (60, 0), (70, 20), (-20, 80), (20, 80), (75, -40)])
    scenery_ring(L)
    return L


def f4():
    L = Level("farming", 4, area(4), "level 5: sow the field with the seed drill")
    way = Course(L, [(-90, 0), (-30, 0), (0, 30), (0, 52)])
    cps, where = way.checkpoints([0.3, 0.65])
    field, lanes, entry = L.field("Field", (30, -60), 0, 12, 22, "SowPatch")
    L.markers[3] = entry
    L.slots[0] = O("CutIn", active=False, note="24.5 s round the farm and its field",
                   children=[cut_in_camera("Orbit", (0, -10), 60, 28, speed=9)])
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps + [L.task_start(way.end(5)[0], 0)])
    L.slots[2] = O("Field", children=field)
    L.extra += [start(L, (-90, 0), 90), way.track(),
                O("Fails", children=[L.pond((-55, 18), 7), L.ditch((20, 20), (20, 60), 2.5)]),
                O("Bystanders", children=L.paddock((-60, -12), 0) + [L.farmer((-88, 9), 90)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("IntoThePond", [(-90, 0), (-66, 0), (-55, 16)])
    L.thing("Barn", (-40, 62), 180, r=6.4)
    L.thing("House", (-72, 50), 90, r=4.6)
    L.thing("Silo", (-18, 72), r=1.8)
    L.thing("Windmill", (60, 40), r=1.3)
    L.trees([(-90, -30), (-80, 30), (-30, -40), (0, -30), (90, -80), (90, 20), (40, 80), (-90, 80)])
    scenery_ring(L)
    return L


def f5():
    L = Level("farming", 5, area(5), "level 6: mow the meadow")
    way = Course(L, [(85, 85), (85, 30), (55, 0), (20, 0)])
    cps, where = way.checkpoints([0.3, 0.7])
    field, lanes, entry = L.field("Meadow", (-60, -60), 0, 12, 14, "MowPatch")
    L.markers[4] = entry
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.task_start(way.end(6)[0], -90)])
    L.slots[1] = O("Meadow", children=field)
    L.slots[2] = O("Orchard", children=[O(f"Apple{k}", use="Tree", pos=v3(p))
                                        for k, p in enumerate([(40, 60), (48, 66), (56, 60), (40, 74), (56, 74)])])
    for k, p in enumerate([(40, 60), (48, 66), (56, 60), (40, 74), (56, 74)]):
        L.solid_circle(p, 0.8, f"apple tree {k}")
    L.extra += [start(L, (85, 85), 180), way.track(),
                O("Fails", children=[L.ditch((97, 75), (97, 35), 2.5), L.pond((35, 40), 7)]),
                O("Bystanders", children=L.paddock((60, -20), 0) + [L.farmer((76, 70), 180)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("IntoTheDitch", [(85, 85), (85, 70), (96, 58)])
    L.thing("Barn", (0, 60), 180, r=6.4)
    L.thing("House", (-30, 62), 180, r=4.6)
    L.thing("Windmill", (-80, 20), r=1.3)
    L.trees([(70, -60), (90, -40), (-10, -60), (-90, -90), (-90, 60), (10, -30), (-40, 20)])
    scenery_ring(L)
    return L


def f6():
    L = Level("farming", 6, area(6), "level 7: hay bales to the hay barn")
    way = Course(L, [(-85, -85), (-40, -40), (-40, 20), (10, 50), (50, 50)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.3, 0.65])
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[1] = O("HayBarn", children=[O("Barn", use="Barn", pos=[72, 0, 50], rot=[0, -90, 0])]
                   + [O(f"Bale{k}", use="HayBale", pos=v3(p)) for k, p in enumerate([(72, 64), (75, 66), (70, 36)])])
    L.solid_circle((72, 50), 6.4, "hay barn")
    for k, p in enumerate([(72, 64), (75, 66), (70, 36)]):
        L.solid_circle(p, 0.8, f"bale {k}")
    L.slots[2] = O("River", children=[L.ditch((-26, -75), (-26, 10), 6, name="River"),
                                      L.pond((-70, 30), 6)])
    L.extra += [start(L, (-85, -85), 45), way.track(),
                O("Bystanders", children=L.paddock((10, 20), 0) + [L.farmer((-52, -10), 0)])]
    way.leg()
    L.fail_leg("IntoTheRiver", [(-85, -85), (-45, -45), (-38, -30), (-26, -24)])
    L.thing("House", (30, 80), 180, r=4.6)
    L.thing("Silo", (90, 80), r=1.8)
    L.thing("Windmill", (60, -40), r=1.3)
    L.trees([(-60, -95), (-95, -50), (0, -40), (20, -70), (-70, 70), (-10, 80), (90, 10)])
    scenery_ring(L)
    return L


def f7():
    L = Level("farming", 7, area(7), "level 8: animal feed to the stable")
    way = Course(L, [(0, -88), (0, -20), (35, 10), (35, 58)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.3, 0.65])
    troughs = [(45, 60), (45, 52)]
    L.slots[0] = O("StableYard", active=False, note="the stable yard: on when the cut-in is over",
                   children=[L.finish(fp, fy)] + [O(f"Trough{k}", use="Trough", pos=v3(p), rot=[0, 90, 0])
                                                   for k, p in enumerate(troughs)])
    for k, p in enumerate(troughs):
        L.solid_circle(p, 1.6, f"trough {k}")
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps)
    L.slots[2] = O("Stable", children=[O("Stable", use="Stable", pos=[35, 0, 80], rot=[0, 180, 0])])
    L.solid_circle((35, 80), 6.4, "stable")
    L.extra += [start(L, (0, -88), 0), way.track(),
                O("Fails", children=[L.pond((-14, -50), 7), L.ditch((58, 0), (58, 40), 2.5)]),
                O("Bystanders", children=L.paddock((-30, 20), 0) + [L.farmer((-9, -70), 0)])]
    way.leg()
    L.fail_leg("IntoThePond", [(0, -88), (0, -70), (-12, -52)])
    L.thing("House", (-40, 60), 90, r=4.6)
    L.thing("Barn", (75, 75), 180, r=6.4)
    L.thing("Windmill", (-70, -40), r=1.3)
    L.trees([(20, -90), (-30, -90), (20, -40), (70, -30), (-80, 80), (-90, 0), (85, 20)])
    scenery_ring(L)
    return L


def f8():
    L = Level("farming", 8, area(8), "level 9: produce to the village market")
    way = Course(L, [(-85, 70), (-20, 70), (10, 40), (10, -30), (50, -60), (82, -60)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.3, 0.6, 0.85])
    stalls = [(84, -73), (84, -47), (70, -73), (70, -47)]
    L.slots[0] = O("CutIn", active=False, note="10 s over the market",
                   children=[cut_in_camera("Orbit", (70, -60), 40, 22, speed=9)])
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[2] = O("Market", children=[O(f"Stall{k}", use="Stall", pos=v3(p), rot=[0, 0 if p[1] > -60 else 180, 0])
                                       for k, p in enumerate(stalls)]
                   + [part(f"Shopper{k}", "person", v3(p), [1, 1, 1], [0.7, 0.3, 0.5]) for k, p in
                      enumerate([(76, -78), (90, -43)])])
    for k, p in enumerate(stalls):
        L.solid_circle(p, 2.4, f"stall {k}")
    L.extra += [start(L, (-85, 70), 90), way.track(),
                O("Fails", children=[L.cliff((-8, 5), -90, 30, 14), L.pond((40, 10), 6)]),
                O("Bystanders", children=L.paddock((-50, 40), 0) + [L.farmer((19, 20), 180)])]
    way.leg()
    L.fail_leg("OverTheEdge", [(-85, 70), (-20, 70), (8, 42), (8, 24), (-6, 10)])
    L.thing("House", (60, -90), 0, r=4.6)
    L.thing("House", (40, -88), 0, r=4.6)
    L.thing("Barn", (-70, 90), 180, r=6.4)
    L.thing("Windmill", (60, 40), r=1.3)
    L.trees([(-90, 40), (-40, 90), (30, 60), (30, -10), (-30, -50), (-70, -80), (90, 0)])
    scenery_ring(L)
    return L


def f9():
    L = Level("farming", 9, area(9), "level 10: the water tank to the pasture")
    way = Course(L, [(85, -85), (20, -85), (-10, -55), (-10, 20), (-40, 45), (-40, 70)], radius=16)
    fp, fy = way.end(6)
    cps, where = way.checkpoints([0.3, 0.6, 0.85])
    troughs = [(-28, 80), (-52, 80)]
    L.slots[0] = O("CutIn", active=False, note="10 s over the pasture",
                   children=[cut_in_camera("Orbit", (-40, 60), 40, 22, speed=9)])
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[2] = O("Pasture", children=[O(f"Trough{k}", use="Trough", pos=v3(p)) for k, p in enumerate(troughs)]
                   + [part(f"Cow{k}", "box", v3(p, 0.8), [0.8, 1.2, 2.0], [0.95, 0.95, 0.92],
                           comps=[{"type": "Animator", "motion": "bob", "axis": [0, 1, 0], "speed": 0.2,
                                   "amount": 0.05}]) for k, p in enumerate([(-70, 70), (-75, 82), (-62, 88)])])
    for k, p in enumerate(troughs):
        L.solid_circle(p, 1.6, f"trough {k}")
    L.extra += [start(L, (85, -85), -90), way.track(),
                O("Fails", children=[L.pond((35, -72), 6), L.ditch((5, -40), (5, 15), 2.5)]),
                O("Bystanders", children=L.paddock((-40, -30), 0) + [L.farmer((-19, -20), 0)])]
    way.leg()
    L.fail_leg("IntoThePond", [(85, -85), (50, -85), (37, -74)])
    L.thing("House", (60, 40), 180, r=4.6)
    L.thing("Barn", (30, 70), 180, r=6.4)
    L.thing("Windmill", (-80, -60), r=1.3)
    L.trees([(90, -60), (50, -40), (-40, -90), (20, 20), (-80, 20), (-90, 90), (0, 90)])
    scenery_ring(L)
    return L


LEVELS = [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9]


def farm_objects():
    """Farm objects 0 to 5 of the farming mode (1 and 2 are badges on the play screen)."""
    ox, oz = area(0)
    ax, az = area(7)
    world = O("FarmObjects", children=[
        O("FarmSign", pos=[ox - 70, 0, oz - 95], note="farm object 0",
          children=[part("Post", "cylinder", [0, 1, 0], [0.15, 2, 0.15], [0.5, 0.35, 0.2]),
                    part("Board", "box", [0, 2.1, 0], [2.4, 0.9, 0.08], [0.2, 0.45, 0.2])]),
        O("DeliveryLorry", pos=[ox - 88, 0, oz - 60], note="farm object 3: brought the tractor; gone after the"
          " first cut-in", children=[part("Lorry", "truck", [0, 0, 0], [1, 1, 1], [0.25, 0.4, 0.8]),
                                     part("Ramp", "box", [0, 0.4, -4.2], [2, 0.1, 2.5], [0.4, 0.4, 0.42],
                                          rot=[-15, 0, 0])]),
        O("CutInFarmer", active=False, pos=[ax + 28, 0, az + 60], note="farm object 4: the farmer of level 8's cut-in",
          children=[part("Farmer", "person", [0, 0, 0], [1.1, 1.1, 1.1], [0.3, 0.5, 0.25],
                         comps=[{"type": "Animator", "motion": "bob", "axis": [0, 1, 0], "speed": 0.5, "amount": 0.1}]),
                    O("Camera", pos=[-14, 4, -14], rot=[8, 40, 0],
                      comps=[{"type": "Camera", "depth": -1, "farClip": 200},
                             {"type": "Animator", "motion": "slide", "axis": [1, 0, 0], "speed": 1.2, "amount": 8}])]),
        O("CutInCows", active=False, pos=[ax + 46, 0, az + 66], note="farm object 5: the hungry cows",
          children=[part(f"Cow{k}", "box", [k * 2.5, 0.8, (k % 2) * 2], [0.8, 1.2, 2.0], [0.95, 0.95, 0.92],
                         comps=[{"type": "Animator", "motion": "bob", "axis": [0, 1, 0], "speed": 0.3,
                                 "amount": 0.1}]) for k in range(3)])])
    refs = ["/World/FarmObjects/FarmSign", "/Canvas/Hud/WorkBadge", "/Canvas/Hud/WorkHint",
            "/World/FarmObjects/DeliveryLorry", "/World/FarmObjects/CutInFarmer", "/World/FarmObjects/CutInCows"]
    return world, refs


GATE_WINGS = ["/Levels/Level2/FieldGate/WingL", "/Levels/Level2/FieldGate/WingR",
              "/Levels/Level3/FieldGate/WingL", "/Levels/Level3/FieldGate/WingR"]

SLOTS = 3
PREFABS = [("Farmstead", [0, 1]), ("Countryside", [2, 3, 4, 5, 6, 7, 8, 9])]
# Passers-by walk the footpaths of the areas with a village nearby (each costs the kits
# a kinematic body in every physics step, wherever it walks).
PASSER_AREAS = [1, 4, 8, 9]
MARKERS = ["/Levels/Level2/Markers/Marker0", "/Levels/Level2/Markers/Marker1", "/Levels/Level3/Markers/Marker2",
           "/Levels/Level4/Markers/Marker3", "/Levels/Level5/Markers/Marker4"]


def world_extras():
    return []

# What each level does (plans.py, docs/levels.md): the set-up and cut-in, the vehicle's
# attachments and trolleys, the task points, gates and finish, the strips and the crop.
_CLOSE = closing(["hide farm 1", "hide farm 2"])
_GATES = [f"enable gate {i}" for i in range(4)]
PLANS = [
    plan(set_up=["camera off", "scenery 0"], cut_in=cut_in_a(26, 0, hide_farm=3),
         vehicle_set_up=["show asset 0", "chase distance 12"],
         finish=["destroy point", "brake", "hide hud", "camera off", "show level 2", "wait 19.3", "hide black",
                 "show level 2", "camera on", "complete"],
         crop_target=219, crop_won=_CLOSE),
    plan(set_up=["camera off", "scenery 0"], cut_in=cut_in_a(14, 1),
         vehicle_set_up=["show asset 0", "wait 14", "show asset 1", "chase distance 12"],
         finish=FINISH_VIEW, crop_target=219, crop_won=_CLOSE),
    plan(set_up=["camera off", "scenery 1", "camera on", "show level 1", "traffic", "panel 2"],
         task_point=carried(0, anims=[0, 1]), gate=_GATES,
         finish=["destroy point", "brake", "show black", "wait 1", "show asset 2", "place 1", "hide level 1",
                 "show level 2", "wait 1", "hide black", "release"],
         working=["enable anim 1"], crop_target=135, crop_won=_CLOSE),
    plan(set_up=straight(3), vehicle_set_up=["show asset 3", "chase distance 10"],
         task_point=carried(2, anims=[2, 3]), gate=_GATES, working=["enable anim 3"],
         crop_target=219, crop_won=_CLOSE),
    plan(cut_in=cut_in_b(24.5, 2, 4), vehicle_set_up=["show asset 5", "chase distance 12"],
         task_point=carried(3, before_place=["show asset 4", "hide asset 5"]), working=["enable anim 4"],
         crop_target=219, crop_won=_CLOSE),
    plan(set_up=straight(5), vehicle_set_up=["show asset 6", "chase distance 12"],
         task_point=carried(4), working=["enable anim 5", "enable anim 6"], crop_target=135, crop_won=_CLOSE),
    plan(set_up=straight(6),
         vehicle_set_up=["show asset 6", "passthrough asset 6", "show asset 7", "chase distance 12"],
         finish=FINISH_VIEW),
    plan(set_up=["camera off", "show farm 4", "show farm 5", "scenery 1", "traffic"], cut_in=cut_in_c(8.5, 1, 7),
         vehicle_set_up=["wait 8.5", "show asset 0", "show asset 8", "chase distance 12"], finish=FINISH_VIEW),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(10, 2, 8),
         vehicle_set_up=["wait 10.5", "show asset 0", "show asset 9", "chase distance 12"], finish=FINISH_VIEW),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(10, 2, 9),
         vehicle_set_up=["wait 10.5", "show asset 0", "show asset 10", "chase distance 12"], finish=FINISH_VIEW),
]
