# SPDX-License-Identifier: GPL-3.0-or-later
"""The ten levels of the wheat mode (scene "Gameplay_Wheat"). Levels 1 to 3 start in the
same farmyard and go through its field gate (the level manager's two gate animations);
their task start points carry the vehicle to each level's own field."""

import geom
from course import Course, start
from emit import O
from level import Level, field_fence_corners, field_gate
from plans import CUT_IN_SET_UP, FINISH_VIEW, carried, closing, cut_in_a, cut_in_b, cut_in_c, cut_in_d, plan, straight  # noqa: F401
from parts import R, part, ring_road, v3
from scene import cut_in_camera, gate, slide_camera

HOME = (-1000, 0)
AREAS = {3: (-500, 0), 4: (0, 0), 5: (500, 0), 6: (1000, 0), 7: (-1000, 600), 8: (-500, 600), 9: (0, 600)}


def area(n):
    return HOME if n <= 2 else AREAS[n]


TEXTS = [
    "Go through the gate to the field and plough it for the wheat until the bar is done. Mind"
    " the pond by the farmyard!",
    "Go through the gate to the ploughed field and sow the wheat until the bar is done. Mind the"
    " ditch and the pond by the farmyard!",
    "Go through the gate and spray the young wheat until the bar is done. Watch the boom, and"
    " mind the pond by the farmyard!",
    "Wait while the trolley is loaded, then take the grain along the road to the mill. Keep away"
    " from the quarry edge and the pond!",
    "Drive the combine harvester to the gate of the wheat field and reach the finish. Keep out"
    " of the river!",
    "Drive to the wheat field and harvest it with the combine until the bar is done. Mind the"
    " pond and the ditch!",
    "Drive the combine harvester back to the farmyard and reach the finish. Mind the ditches!",
    "Take the grain trailer down the valley road to the mill. Keep out of the river and the"
    " pond!",
    "The trolley is being topped up. Then tow the grain to the village market. Keep away from"
    " the quarry edge and the pond!",
    "Take the bags of flour to the farm shop and reach the finish. Mind the pond and the ditch!",
]

GATE_P = (0, -40)


def home_scenery(L):
    """The farmyard of levels 1 to 3 and what stands round their fields."""
    L.thing("Barn", (-22, -62), 90, r=6.4)
    L.thing("House", (22, -88), 0, r=4.6)
    L.thing("Silo", (-26, -86), r=1.8)
    L.thing("Silo", (-30, -80), r=1.8)
    L.thing("Shed", (30, -50), -90, r=6.1)
    L.thing("Windmill", (-60, -80), r=1.3)
    L.thing("HayBale", (-14, -76), r=0.8)
    L.trees([(-40, -95), (50, -95), (70, -70), (-100, -60), (-100, 70), (-30, 80), (10, 85), (100, 60),
             (40, 70), (-40, -40)])
    L.scenery.append(ring_road())
    L.scenery.append(O("GateFence", children=[
        L.fence((-30, -40), (-6, -40), scenery=False), L.fence((6, -40), (38, -40), scenery=False)]))


def home_level(n, title, field_origin, rows, patch, strips, farm_object0=False):
    L = Level("wheat", n, HOME, title)
    home_scenery(L)
    if n != 0:
        L.scenery = []  # the farmyard's scenery comes with level 1's group
    way = Course(L, [(0, -95), (0, -22)])
    cps, where = way.checkpoints([0.2])
    cols = 12
    field, lanes, entry = L.field("Field", field_origin, 0, cols, rows, patch, strips=strips, fence=False)
    L.markers[n] = entry
    # the field's fence stands outside children 3 to 5, which the closing view switches
    corners = field_fence_corners(field_origin, 0, cols, rows)
    fence = O("FieldFence", children=L.fence_loop(corners, gap_side=0, gap=field_gate(cols), scenery=False))
    course = O("Course", children=way.coins(avoid=where + [GATE_P], start=12, every=7, end=14) + cps
               + [O("GateTrigger", use="GateTrigger", pos=v3(GATE_P)), L.task_start(way.end(6)[0], 0)])
    ground = L.field_ground("FieldGround", field_origin, 0, cols, rows, "Soil" if n else "Stubble")
    done = L.field_ground("FieldDone", field_origin, 0, cols, rows,
                          {0: "Soil", 1: "SownSoil", 2: "Meadow"}[n], active=False,
                          extra=[O("Sign", use="Sign", pos=[0.3, 0, -0.45])])
    return L, way, course, field, lanes, ground, done, fence


def w0():
    L, way, course, field, lanes, ground, done, fence = home_level(
        0, "level 1: plough the field for the wheat", (-85, -10), 21, "PloughPatch", "lanes")
    L.slots[0] = course
    L.slots[1] = O("Scarecrows", children=[part("Scarecrow", "person", v3((-95, 40)), [1.2, 1.2, 1.2],
                                                [0.6, 0.5, 0.2])])
    L.slots[2] = O("Stones", children=[part("Stone", "rock", v3((-98, -30)), [1, 1, 1], [0.55, 0.52, 0.5])])
    L.slots[3], L.slots[4], L.slots[5] = ground, O("Crop", children=field), done
    L.extra += [start(L, (0, -95), 0), way.track(), fence,
                O("Fails", children=[L.pond((16, -70), 6, name="FarmPond")]),
                O("Bystanders", children=[L.farmer((-9, -70), 0)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("IntoThePond", [(0, -95), (0, -82), (14, -70)])
    return L


def w1():
    L, way, course, field, lanes, ground, done, fence = home_level(
        1, "level 2: sow the wheat", (-16, 22), 22, "SowPatch", "lanes")
    L.slots[0] = course
    L.slots[1] = O("SeedSacks", children=[part(f"Sack{k}", "box", v3((-40 + k, 90), 0.3), [0.8, 0.6, 0.5],
                                               [0.85, 0.8, 0.6]) for k in range(3)])
    L.slots[2] = O("Birds", children=[part("Crow", "sphere", v3((10, 60), 6), [0.4, 0.3, 0.6], [0.1, 0.1, 0.1],
                                           comps=[{"type": "Animator", "motion": "fly", "axis": [0, 1, 0],
                                                   "speed": 40, "amount": 12}])])
    L.slots[3], L.slots[4], L.slots[5] = ground, O("Crop", children=field), done
    L.extra += [start(L, (0, -95), 0), way.track(), fence,
                O("Fails", children=[L.ditch((-12, -92), (-12, -50), 3), L.pond((16, -70), 6, name="FarmPond")]),
                O("Bystanders", children=[L.farmer((9, -70), 180)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("IntoTheDitch", [(0, -95), (0, -86), (-11, -76)])
    return L


def w2():
    L, way, course, field, lanes, ground, done, fence = home_level(
        2, "level 3: spray the young wheat", (50, -10), 22, "SprayPatch", None)
    L.slots[0] = O("CutIn", active=False, note="19.5 s over the young wheat",
                   children=[cut_in_camera("Orbit", (40, 0), 70, 30, speed=7)])
    L.slots[1] = course
    L.slots[2] = O("Beehives", children=[part(f"Hive{k}", "box", v3((95, 60 + 3 * k), 0.5), [1, 1, 1],
                                              [0.9, 0.8, 0.3]) for k in range(3)])
    L.slots[3], L.slots[4], L.slots[5] = ground, O("Crop", children=field), done
    L.extra += [start(L, (0, -95), 0), way.track(), fence,
                O("Fails", children=[L.pond((16, -70), 6, name="FarmPond")]),
                O("Bystanders", children=[L.farmer((-9, -70), 0)])]
    way.leg(carried=True)
    L.lanes_leg(lanes)
    L.fail_leg("IntoThePond", [(0, -95), (0, -82), (14, -70)])
    return L


def road_level(n, title, raw, radius=16.0, checkpoints=(0.3, 0.65)):
    L = Level("wheat", n, area(n), title)
    way = Course(L, raw, radius=radius)
    fp, fy = way.end(6)
    cps, where = way.checkpoints(list(checkpoints))
    return L, way, fp, fy, cps, where


def w3():
    L, way, fp, fy, cps, where = road_level(3, "level 4: grain to the mill",
                                            [(-85, -80), (-85, 0), (-40, 40), (30, 40), (50, 52)])
    bay = (66, 62)
    L.markers[3] = (bay, 45)
    L.slots[0] = O("CutIn", active=False, note="8.5 s: the trolley is loaded",
                   children=[slide_camera("Camera", (-72, -94), -45, 6, 12, 10, speed=0.8),
                             part("Elevator", "box", v3((-92, -78), 3), [0.6, 6, 0.6], [0.7, 0.7, 0.72],
                                  rot=[0, 0, -30]),
                             part("Trolley", "trolley", v3((-90, -84)), [1.05, 1.05, 1.05], [0.7, 0.5, 0.25]),
                             part("Grain", "sphere", v3((-90, -84), 1.35), [1.8, 0.7, 2.7], [0.92, 0.76, 0.3],
                                  comps=[{"type": "Animator", "motion": "bob", "axis": [0, 1, 0], "speed": 0.1,
                                          "amount": 0.3}])])
    L.slots[1] = O("MillCutIn", active=False, note="the 31 s view of the unloading at the mill",
                   children=[cut_in_camera("Orbit", (72, 68), 26, 12, speed=6)])
    L.slots[2] = O("GrainLorry", pos=[82, 0, 56], rot=[0, 180, 0],
                   note="drives off with the grain while the mill's cut-in runs",
                   comps=[{"type": "Animator", "enabled": False, "motion": "slide", "axis": [0, 0, 1],
                           "speed": 0.6, "amount": 18}],
                   children=[part("Lorry", "truck", [0, 0, 0], [1, 1, 1], [0.8, 0.2, 0.15])])
    L.solid_circle((82, 56), 4.0, "grain lorry")
    L.slots[3] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[4] = O("Mill", children=[O("Mill", use="Mill", pos=[76, 0, 80])])
    L.solid_circle((76, 80), 7.2, "mill")
    L.solid_circle((83, 80), 2.0, "mill tower")
    L.slots[5] = O("Quarry", children=[L.cliff((-67, -35), 90, 26, 12),
                                       O("Sign", use="Sign", pos=[-73, 0, -35], rot=[0, -90, 0])])
    L.extra += [start(L, (-85, -80), 0), way.track(),
                O("Fails", children=[L.pond((0, 70), 7)]),
                O("Bystanders", children=L.paddock((-40, -60), 0) + [L.farmer((-20, 49), 90)])]
    way.leg(hold=1.5)
    L.fail_leg("OverTheEdge", [(-85, -80), (-85, -50), (-70, -36)])
    L.thing("House", (-60, 80), 180, r=4.6)
    L.thing("Barn", (-90, 50), 90, r=6.4)
    L.thing("Windmill", (20, -40), r=1.3)
    L.trees([(-95, -95), (-40, -20), (0, 10), (40, 10), (60, -60), (90, 20), (10, 90)])
    L.scenery.append(ring_road())
    return L


def w4():
    L, way, fp, fy, cps, where = road_level(4, "level 5: the combine to the wheat field",
                                            [(80, -85), (0, -85), (-40, -50), (-40, 30), (-60, 62)])
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[1] = O("WheatField", children=[O("Ripe", pos=[-95, 0, 80], grid={
        "count": [6, 6], "spacing": [3, 1.5], "cell": O(None, use="WheatPatch", tag="Harvest_Wheat")})])
    L.slots[2] = O("River", children=[L.ditch((-25, -35), (-25, 50), 7, name="River")])
    L.extra += [start(L, (80, -85), -90), way.track(),
                O("Bystanders", children=L.paddock((40, -60), 0) + [L.farmer((-49, -20), 0)])]
    way.leg()
    L.fail_leg("IntoTheRiver", [(80, -85), (0, -85), (-30, -58), (-38, -40), (-26, -20)])
    L.thing("House", (60, 40), 180, r=4.6)
    L.thing("Silo", (80, 60), r=1.8)
    L.thing("Windmill", (30, 20), r=1.3)
    L.trees([(90, -60), (-80, -90), (-80, -20), (-90, 30), (0, 70), (50, 90)])
    L.fence((-85, 85), (-60, 88))
    L.scenery.append(ring_road())
    return L


def w5():
    L = Level("wheat", 5, area(5), "level 6: harvest the wheat")
    origin = (-50, -20)
    way = Course(L, [(0, -90), (0, -62), (-50, -52), (-50, -32)], radius=14)
    cps, where = way.checkpoints([0.3, 0.6])
    field, lanes, entry = L.field("WheatField", origin, 0, 12, 18, "WheatPatch", strips="one", fence=False)
    corners = field_fence_corners(origin, 0, 12, 18)
    fence = O("FieldFence", children=L.fence_loop(corners, gap_side=0, gap=field_gate(12), scenery=False))
    L.slots[0] = O("Course", children=way.coins(avoid=where, start=14, every=9, end=22) + cps
                   + [L.task_start((-50, -40), 0)])
    L.slots[1] = O("WheatField", children=field)
    L.slots[2] = fence
    L.extra += [start(L, (0, -90), 0), way.track(),
                O("Fails", children=[L.pond((22, -70), 7), L.ditch((40, -10), (40, 40), 3)]),
                O("Bystanders", children=L.paddock((50, -85), 0) + [L.farmer((8, -88), 0)])]
    way.leg(extend=0)
    L.lanes_leg(lanes)
    L.fail_leg("IntoThePond", [(0, -90), (0, -80), (20, -70)])
    L.thing("Barn", (60, 60), 180, r=6.4)
    L.thing("House", (80, 20), -90, r=4.6)
    L.thing("Silo", (75, 75), r=1.8)
    L.thing("Windmill", (-90, -70), r=1.3)
    L.trees([(-90, 60), (0, 80), (-20, -90), (30, -30), (90, -40)])
    L.scenery.append(ring_road())
    return L


def w6():
    L, way, fp, fy, cps, where = road_level(6, "level 7: the combine back to the farmyard",
                                            [(-85, 80), (-85, 10), (-40, -20), (40, -20), (60, -50), (60, -66)])
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[1] = O("Yard", children=[O("Shed", use="Shed", pos=[60, 0, -88])])
    L.solid_circle((60, -88), 6.1, "machine shed")
    L.slots[2] = O("Ditches", children=[L.ditch((-97, 70), (-97, 20), 3), L.ditch((0, -8), (30, -8), 2.5, name="Drain")])
    L.extra += [start(L, (-85, 80), 180), way.track(),
                O("Bystanders", children=L.paddock((-40, 40), 0) + [L.farmer((-20, -29), 90)])]
    way.leg()
    L.fail_leg("IntoTheDitch", [(-85, 80), (-85, 68), (-96, 56)])
    L.thing("House", (30, -85), 0, r=4.6)
    L.thing("Barn", (88, -70), -90, r=6.4)
    L.thing("Windmill", (-60, -70), r=1.3)
    L.trees([(-60, 90), (0, 60), (40, 40), (90, 10), (-20, -60), (-90, -40)])
    L.scenery.append(ring_road())
    return L


def w7():
    L, way, fp, fy, cps, where = road_level(7, "level 8: the grain trailer to the mill",
                                            [(85, 85), (20, 85), (-20, 50), (-20, -20), (-60, -50), (-60, -66)])
    L.slots[0] = O("CutIn", active=False, note="19.5 s down the valley road to the mill",
                   children=[cut_in_camera("Orbit", (-10, 10), 70, 32, speed=7)])
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[2] = O("Mill", children=[O("Mill", use="Mill", pos=[-60, 0, -88])])
    L.solid_circle((-60, -88), 7.2, "mill")
    L.solid_circle((-53, -88), 2.0, "mill tower")
    L.extra += [start(L, (85, 85), -90), way.track(),
                O("Fails", children=[L.ditch((-8, 30), (-8, -40), 8, name="River"), L.pond((-85, 0), 7)]),
                O("Bystanders", children=L.paddock((40, 55), 0) + [L.farmer((-29, 20), 0)])]
    way.leg()
    L.fail_leg("IntoTheRiver", [(85, 85), (20, 85), (-15, 55), (-20, 30), (-10, 20)])
    L.thing("House", (60, 20), 180, r=4.6)
    L.thing("Barn", (80, -40), -90, r=6.4)
    L.thing("Windmill", (-80, 60), r=1.3)
    L.trees([(90, 60), (40, -10), (20, -60), (-40, 90), (-90, -30), (-20, -90)])
    L.scenery.append(ring_road())
    return L


def w8():
    L, way, fp, fy, cps, where = road_level(8, "level 9: grain to the village market",
                                            [(-85, -85), (-85, -20), (-40, 20), (40, 20), (70, 50), (70, 76)],
                                            checkpoints=(0.3, 0.6, 0.85))
    stalls = [(57, 84), (83, 84), (57, 96), (83, 96)]
    L.slots[0] = O("CutIn", active=False, note="10.5 s: the trolley is topped up",
                   children=[slide_camera("Camera", (-72, -97), -45, 5, 10, 8, speed=0.8),
                             part("Elevator", "box", v3((-92, -86), 3), [0.6, 6, 0.6], [0.7, 0.7, 0.72],
                                  rot=[0, 0, -30]),
                             part("Spout", "cylinder", v3((-89, -85), 5.6), [0.3, 1.2, 0.3], [0.6, 0.6, 0.62])])
    L.slots[1] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[2] = O("Market", children=[O(f"Stall{k}", use="Stall", pos=v3(p), rot=[0, 90 if p[0] < 70 else -90, 0])
                                       for k, p in enumerate(stalls)])
    for k, p in enumerate(stalls):
        L.solid_circle(p, 2.4, f"stall {k}")
    L.extra += [start(L, (-85, -85), 0), way.track(),
                O("Fails", children=[L.cliff((-67, -45), 90, 26, 12), L.pond((0, 0), 7)]),
                O("Bystanders", children=L.paddock((0, 50), 0) + [L.farmer((-76, -70), 0)])]
    way.leg()
    L.fail_leg("OverTheEdge", [(-85, -85), (-85, -60), (-70, -46)])
    L.thing("House", (30, 60), 180, r=4.6)
    L.thing("House", (90, 40), -90, r=4.6)
    L.thing("Windmill", (40, -40), r=1.3)
    L.trees([(-40, -90), (0, -60), (-90, 40), (-50, 70), (90, -20)])
    L.scenery.append(ring_road())
    return L


def w9():
    L, way, fp, fy, cps, where = road_level(9, "level 10: flour to the farm shop",
                                            [(85, -85), (85, -20), (40, 10), (-40, 10), (-60, 40), (-60, 62)])
    L.slots[0] = O("Course", children=way.coins(avoid=where) + cps + [L.finish(fp, fy)])
    L.slots[1] = O("FarmShop", children=[O("Shop", use="House", pos=[-60, 0, 84], rot=[0, 180, 0]),
                                         O("Stall", use="Stall", pos=[-46, 0, 74], rot=[0, -90, 0])])
    L.solid_circle((-60, 84), 4.6, "farm shop")
    L.solid_circle((-46, 74), 2.4, "shop stall")
    L.slots[2] = O("Ponds", children=[L.pond((70, -60), 6), L.ditch((0, 24), (-30, 24), 2.5)])
    L.extra += [start(L, (85, -85), 0), way.track(),
                O("Bystanders", children=L.paddock((40, -40), 0) + [L.farmer((0, 1), -90)])]
    way.leg()
    L.fail_leg("IntoThePond", [(85, -85), (85, -72), (72, -62)])
    L.thing("Barn", (20, 60), 180, r=6.4)
    L.thing("Silo", (40, 70), r=1.8)
    L.thing("Windmill", (-80, -40), r=1.3)
    L.trees([(60, 90), (-20, -40), (-90, 0), (-90, 90), (0, -90), (90, 40)])
    L.scenery.append(ring_road())
    return L


LEVELS = [w0, w1, w2, w3, w4, w5, w6, w7, w8, w9]
SLOTS = 6
PREFABS = [("Farmstead", [0]), ("Countryside", [0, 3, 4, 5, 6, 7, 8, 9])]
# Passers-by walk the footpaths of the areas with a village nearby (each costs the kits
# a kinematic body in every physics step, wherever it walks).
PASSER_AREAS = [0, 3, 8, 9]
MARKERS = ["/Levels/Level0/Markers/Marker0", "/Levels/Level1/Markers/Marker1", "/Levels/Level2/Markers/Marker2",
           "/Levels/Level3/Markers/Marker3"]
GATE_WINGS = ["/World/HomeFarm/FieldGate/WingL", "/World/HomeFarm/FieldGate/WingR"]


def world_extras():
    return [O("HomeFarm", pos=[HOME[0], 0, HOME[1]], note="the farmyard of levels 1 to 3",
              children=[gate("FieldGate", GATE_P, 0, "Anim[0] and Anim[1] of the level manager")])]


def farm_objects():
    """Farm objects 0 to 5 of the wheat mode: 0, 1, 2 and 5 are on the play screen."""
    world = O("FarmObjects", children=[
        O("Scarecrow", pos=[HOME[0] + 40, 0, HOME[1] - 30], note="farm object 3",
          children=[part("Figure", "person", [0, 0, 0], [1.3, 1.3, 1.3], [0.6, 0.5, 0.2])]),
        O("WeatherVane", pos=[HOME[0] - 22, 0, HOME[1] - 62], note="farm object 4, on the barn",
          children=[part("Vane", "arrow", [0, 8.2, 0], [1, 1, 1], [0.2, 0.2, 0.2],
                         comps=[{"type": "Animator", "motion": "swing", "axis": [0, 1, 0], "speed": 10,
                                 "amount": 0.5}])])])
    refs = ["/Canvas/Hud/TankGauge", "/Canvas/Hud/WorkBadge", "/Canvas/Hud/WorkHint",
            "/World/FarmObjects/Scarecrow", "/World/FarmObjects/WeatherVane", "/Canvas/FieldDone"]
    return world, refs

# What each level does (plans.py, docs/levels.md): the set-up and cut-in, the vehicle's
# attachments and trolleys, the task points, gates and finish, the strips and the crop.
# Levels 4 to 6 are played with the combine harvester (vehicle 3), whatever was chosen.
_SWAP = ["hide farm 0", "hide farm 1", "hide farm 2", "show farm 5"]
_CLOSE_SWAPPED = closing(_SWAP + ["hide level 3", "hide level 4", "show level 5"])
_GATES = ["enable gate 0", "enable gate 1"]
_HARVESTER = ["chase height 6", "chase distance 12"]
PLANS = [
    plan(set_up=straight(0), vehicle_set_up=["show asset 0", "chase distance 10"],
         task_point=carried(0, anims=[0, 1]), gate=_GATES, working=["enable anim 1"],
         crop_target=210, crop_won=_CLOSE_SWAPPED),
    plan(set_up=straight(1), vehicle_set_up=["show asset 1", "chase distance 10"],
         task_point=carried(1, anims=[2, 3], before_place=["show farm 0"]), gate=_GATES,
         finish=FINISH_VIEW, working=["enable anim 3"], crop_target=219, crop_won=_CLOSE_SWAPPED),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(19.5, 1, 2),
         vehicle_set_up=["show asset 2", "chase distance 12"],
         task_point=["show black", "brake", "wait 0.1", "hide asset 2", "chase distance 11", "chase height 1.2",
                     "show farm 0", "place 2", "wait 0.1", "show asset 2", "wait 2", "hide black",
                     "show progress", "enable anim 4", "release", "hide point", "wait 3", "show asset 3"],
         gate=_GATES, crop_target=219, crop_won=_CLOSE_SWAPPED),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(8.5, 1, 3),
         vehicle_set_up=["wait 10.5", "show asset 5", "show asset 4", "chase distance 12"],
         finish=["show black", "hide hud", "brake", "wait 0.1", "hide asset 5", "hide asset 4", "place 3",
                 "wait 2", "hide black", "camera off", "show level 1", "animate level 2", "wait 31",
                 "camera on", "hide level 1", "hide level 2", "complete"]),
    plan(vehicle=3, set_up=straight(4), vehicle_set_up=_HARVESTER, finish=FINISH_VIEW),
    plan(vehicle=3, set_up=straight(5), vehicle_set_up=_HARVESTER,
         task_point=["show black", "brake", "wait 2", "release", "hide black", "show progress", "enable anim 0",
                     "show asset 0", "hide point"],
         working=["enable anim 0", "show asset 0"], leave_strip=["disable anim 0", "hide asset 0"],
         crop_target=180, crop_won=["hide vehiclepart 0"] + closing(_SWAP)),
    plan(vehicle=3, set_up=straight(6), vehicle_set_up=_HARVESTER, finish=FINISH_VIEW),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(19.5, 1, 7),
         vehicle_set_up=["show asset 5", "chase distance 12"], finish=FINISH_VIEW),
    plan(set_up=CUT_IN_SET_UP, cut_in=cut_in_d(10.5, 2, 8),
         vehicle_set_up=["show asset 5", "chase distance 12", "wait 10.5", "show asset 6"], finish=FINISH_VIEW),
    plan(set_up=straight(9), vehicle_set_up=["show asset 5", "show asset 7", "chase distance 12"],
         finish=FINISH_VIEW),
]
