# SPDX-License-Identifier: GPL-3.0-or-later
"""The drivable vehicles of both modes, in the showroom's order, each with the task script
of its mode, its attachments (Assets) and their moving parts (Anim)."""

import math

from emit import O
from parts import (CHANGER_SIZE, DARK, GREEN, ORANGE, STEEL, WOOD, anim, box_collider, part)

# The showroom's five vehicles: name, colour, size (of the collider and the hitches), model
# (at its real size) and the height of its roof (where the beacon sits), handling. The
# handling values are the car controller's; the compact tractor is the one every new player
# owns.
VEHICLES = [
    dict(name="Compact Tractor", color=[0.85, 0.2, 0.15], scale=1.0, combine=False,
         model="tractor_compact", roof=2.4,
         car=dict(maxSpeed=40, reverseSpeed=12, engineForce=11000, brakeForce=13000,
                  turningRadius=4.5, wheelBase=2.1, grip=20, steerFadeSpeed=25), mass=2600),
    dict(name="Farm Tractor", color=[0.2, 0.55, 0.22], scale=1.1, combine=False,
         model="tractor_farm", roof=2.86,
         car=dict(maxSpeed=38, reverseSpeed=12, engineForce=14500, brakeForce=17000,
                  turningRadius=4.7, wheelBase=2.4, grip=20, steerFadeSpeed=25), mass=3400),
    dict(name="Heavy Tractor", color=[0.15, 0.35, 0.75], scale=1.2, combine=False,
         model="tractor_heavy", roof=3.12,
         car=dict(maxSpeed=42, reverseSpeed=12, engineForce=21000, brakeForce=25000,
                  turningRadius=4.9, wheelBase=2.7, grip=18, steerFadeSpeed=25), mass=5000),
    dict(name="Combine Harvester", color=[0.95, 0.78, 0.1], scale=1.0, combine=True,
         model="harvester", roof=3.7,
         car=dict(maxSpeed=30, reverseSpeed=8, engineForce=30000, brakeForce=36000,
                  turningRadius=5.0, wheelBase=3.2, grip=16, steerFadeSpeed=22), mass=9000),
    dict(name="Power Tractor", color=[0.95, 0.45, 0.1], scale=1.3, combine=False,
         model="tractor_power", roof=3.35,
         car=dict(maxSpeed=50, reverseSpeed=14, engineForce=30000, brakeForce=34000,
                  turningRadius=5.0, wheelBase=2.9, grip=18, steerFadeSpeed=27), mass=6500),
]

BLUE = [0.2, 0.45, 0.8]
WHITE = [0.92, 0.92, 0.9]
HAY = [0.9, 0.78, 0.38]
GRAIN = [0.92, 0.76, 0.3]


def changer(mode, z=0.0):
    """The surface changer of a working attachment: a trigger across the implement's
    working width that turns the crop patches it passes."""
    script = "Materialchanger" if mode == "farming" else "Materialchanger1"
    return O("Changer", pos=[0, 0.5, z],
             comps=[box_collider(list(CHANGER_SIZE), trigger=True),
                    {"type": script, "materialcount": 0, "players": ".", "cam": "./CloseCam"}])


def trolley_kit(load=(), note=None):
    """A trolley for the rear hitch: the model's drawbar reaches the hitch when the trolley
    stands 2.6 m behind it."""
    return O(None, note=note, comps=[box_collider([2.2, 2, 3.1])],
             children=[part("Trolley", "trolley", [0, 0, 0], [1, 1, 1], [0.7, 0.5, 0.25])]
             + list(load))


def bales(n, y=1.5):
    out = []
    for k in range(n):
        x = -0.5 + (k % 2) * 1.0
        z = -0.7 + (k // 2 % 2) * 1.4
        yy = y + (k // 4) * 0.95
        out.append(part(f"Bale{k}", "hay", [x, yy - 0.7, z], [0.65, 0.65, 0.65], HAY, rot=[0, 90, 0]))
    return out


# A working implement is solid, like the trolleys: joined to its vehicle's body it meets
# fences and walls instead of passing through them. The box is the model's footprint.
def plough_kit():
    return O(None, note="a plough; Frame bobs while it works, Beacon turns",
             comps=[box_collider([2.0, 1.2, 2.6], center=[0, 0.6, -0.57])],
             children=[part("Frame", "plough", [0, 0, -0.5], [1, 1, 1], [0.85, 0.35, 0.1],
                            comps=[anim("bob", speed=0.5, amount=0.12, enabled=False)]),
                       part("Beacon", "beacon", [0.6, 1.22, 0.9], [1, 1, 1],
                            comps=[anim("spin", speed=400, enabled=False)])])


# The attachments, as templates that every vehicle of the mode places at its own hitch:
# name -> (template, where: "rear" (z from the rear hitch) or "front", offset, working).
# A working attachment gets the vehicle's surface changer as an extra child.
def farming_kits():
    k = {}
    k["HitchKit"] = (O(None, note="the drawbar the trolleys hang on",
                       children=[part("Bar", "drawbar", [0, 0, 0], [1, 1, 1])]),
                     "rear", 0.0, False)
    k["HayTrolleyKit"] = (trolley_kit(bales(2), "the trolley of farming level 2"), "rear", -2.6, False)
    k["HarrowKit"] = (O(None, note="a disc harrow", comps=[box_collider([2.6, 0.9, 1.8], center=[0, 0.45, 0.05])],
                        children=[part("Frame", "harrow", [0, 0, -0.1], [1, 1, 1], [0.75, 0.2, 0.15])]),
                      "rear", -1.0, True)
    k["PloughKit"] = (plough_kit(), "rear", -1.1, True)
    k["SeederKit"] = (O(None, note="a seed drill, unfolded", comps=[box_collider([2.8, 1.5, 2.3], center=[0, 0.75, 0.1])],
                        children=[part("Hopper", "seeder", [0, 0, -0.1], [1, 1, 1], BLUE),
                                  part("Rotor", "seeder_rotor", [0, 0.3, 0.25], [1, 1, 1],
                                       comps=[anim("spin", (1, 0, 0), speed=300, enabled=False)])]),
                      "rear", -1.3, True)
    k["FoldedSeederKit"] = (O(None, note="the seed drill folded for the road",
                              children=[part("Hopper", "seeder_folded", [0, 0, -0.1], [1, 1, 1], BLUE)]),
                            "rear", -1.0, False)
    k["FrontMowerKit"] = (O(None, note="a front mower with a box collider of its own",
                            comps=[box_collider([2.6, 0.8, 1.0])],
                            children=[part("Frame", "mower", [0, 0, 0], [1, 1, 1], GREEN),
                                      part("DiscL", "mower_disc", [-0.65, 0.12, 0], [1, 1, 1],
                                           comps=[anim("spin", speed=720, enabled=False)]),
                                      part("DiscR", "mower_disc", [0.65, 0.12, 0], [1, 1, 1],
                                           comps=[anim("spin", speed=-720, enabled=False)])]),
                          "front", 0.9, True)
    k["BaleTrailerKit"] = (trolley_kit(bales(6), "hay bales of farming level 7"), "rear", -2.6, False)
    k["FeedTrolleyKit"] = (trolley_kit([part(f"Sack{i}", "sack", [-0.5 + (i % 2), 1.0, -0.8 + (i // 2) * 0.8],
                                             [1, 1, 1]) for i in range(6)],
                                       "animal feed of farming level 8"), "rear", -2.6, False)
    k["MarketTrolleyKit"] = (trolley_kit([part(f"Crate{i}", "crate", [-0.5 + (i % 2), 1.0, -0.9 + (i // 2) * 0.9],
                                               [1, 1, 1], [0.85, 0.35, 0.15] if i % 3 else [0.3, 0.6, 0.2])
                                          for i in range(6)], "produce for the market, farming level 9"),
                             "rear", -2.6, False)
    k["WaterTankKit"] = (trolley_kit([part("Tank", "water_tank", [0, 1.0, 0], [1, 1, 1], BLUE)],
                                     "the water tank of farming level 10"), "rear", -2.6, False)
    return k


FARMING_ASSETS = [("Hitch", "HitchKit"), ("HayTrolley", "HayTrolleyKit"), ("Harrow", "HarrowKit"),
                  ("Plough", "PloughKit"), ("Seeder", "SeederKit"), ("FoldedSeeder", "FoldedSeederKit"),
                  ("FrontMower", "FrontMowerKit"), ("BaleTrailer", "BaleTrailerKit"),
                  ("FeedTrolley", "FeedTrolleyKit"), ("MarketTrolley", "MarketTrolleyKit"),
                  ("WaterTank", "WaterTankKit")]
FARMING_ANIM = ["./Beacon", "./Ripper", "./Attach/Plough/Beacon", "./Attach/Plough/Frame",
                "./Attach/Seeder/Rotor", "./Attach/FrontMower/DiscL", "./Attach/FrontMower/DiscR"]


def wheat_kits():
    k = {}
    k["PloughKit"] = (plough_kit(), "rear", -1.1, True)
    k["CutterKit"] = (O(None, note="the combine's cutting reel, down while it harvests",
                        children=[part("Header", "combine_header", [0, 0, 0], [1, 1, 1]),
                                  part("Reel", "combine_reel", [0, 1.3, 0.4], [1, 1, 1], [0.8, 0.2, 0.15],
                                       comps=[anim("spin", (1, 0, 0), speed=200, enabled=False)]),
                                  part("Chaff", "sphere", [0, 1.0, 1.2], [3.4, 0.5, 0.8], [0.92, 0.85, 0.6])]),
                      "front", 0.0, True)
    k["WheatSeederKit"] = (O(None, note="a wheat seed drill", comps=[box_collider([2.8, 1.5, 2.3], center=[0, 0.75, 0.1])],
                             children=[part("Hopper", "seeder", [0, 0, -0.1], [1, 1, 1], BLUE),
                                       part("Beacon", "beacon", [1.2, 1.56, -0.1], [1, 1, 1],
                                            comps=[anim("spin", speed=400, enabled=False)]),
                                       part("Rotor", "seeder_rotor", [0, 0.3, 0.25], [1, 1, 1],
                                            comps=[anim("spin", (1, 0, 0), speed=300, enabled=False)])]),
                           "rear", -1.3, True)
    k["SprayTankKit"] = (O(None, note="the sprayer's tank and pump",
                           children=[part("Tank", "sprayer_tank", [0, 0, 0], [1, 1, 1], WHITE),
                                     part("Pump", "cylinder", [0, 0.5, 0.5], [0.35, 0.3, 0.35], [0.8, 0.2, 0.15],
                                          comps=[anim("spin", speed=360, enabled=False)])]), "rear", -0.9, False)
    k["SprayBoomKit"] = (O(None, note="the spray boom, unfolded",
                           children=[part("Boom", "spray_boom", [0, 0, 0], [1, 1, 1], [0.8, 0.2, 0.15])]),
                         "rear", -1.9, True)
    k["GrainLoadKit"] = (O(None, note="grain heaped in the trolley",
                           children=[part("Heap", "grain_heap", [0, 1.0, 0], [1, 1, 1], GRAIN)]), "rear", -2.6, False)
    k["GrainTrolleyKit"] = (trolley_kit(note="the grain trolley"), "rear", -2.6, False)
    k["SecondLoadKit"] = (O(None, note="a second load, heaped higher",
                            children=[part("Heap", "grain_heap", [0, 1.0, 0], [0.9, 1.5, 0.9], GRAIN)]),
                          "rear", -2.6, False)
    k["BagsKit"] = (O(None, note="bags of flour on the trolley",
                      children=[part(f"Bag{i}", "flour_bag", [-0.45 + (i % 2) * 0.9, 1.0 + (i // 4) * 0.4,
                                                              -0.6 + (i // 2 % 2) * 1.2], [1, 1, 1])
                                for i in range(8)]), "rear", -2.6, False)
    return k


def wheat_assets(combine):
    first = ("Cutter", "CutterKit") if combine else ("Plough", "PloughKit")
    return [first, ("Seeder", "WheatSeederKit"), ("SprayTank", "SprayTankKit"), ("SprayBoom", "SprayBoomKit"),
            ("GrainLoad", "GrainLoadKit"), ("GrainTrolley", "GrainTrolleyKit"), ("SecondLoad", "SecondLoadKit"),
            ("Bags", "BagsKit")]


def wheat_anim(combine):
    if combine:
        return ["./Attach/Cutter/Reel", "./Auger", "./Attach/Seeder/Beacon", "./Attach/Seeder/Rotor",
                "./Attach/SprayTank/Pump"]
    return ["./Attach/Plough/Beacon", "./Attach/Plough/Frame", "./Attach/Seeder/Beacon",
            "./Attach/Seeder/Rotor", "./Attach/SprayTank/Pump"]


def kits(mode):
    return farming_kits() if mode == "farming" else wheat_kits()


def vehicle(mode, index):
    v = VEHICLES[index]
    s = v["scale"]
    combine = v["combine"]
    farming = mode == "farming"
    if combine:
        zh, zf = -2.6, 2.9
        hull = box_collider([2.8, 3.6, 4.6], center=[0, 0, -0.4])
    else:
        zh, zf = round(-1.6 * s, 3), round(1.9 * s, 3)
        hull = box_collider([round(2.2 * s, 2), round(2.6 * s, 2), round(3.4 * s, 2)],
                            center=[0, 0, round(0.2 * s, 2)])
    table = kits(mode)
    names = FARMING_ASSETS if farming else wheat_assets(combine)
    anims = FARMING_ANIM if farming else wheat_anim(combine)
    assets = []
    for k, (name, kit) in enumerate(names):
        _, where, offset, working = table[kit]
        z = (zh if where == "rear" else zf) + offset
        assets.append(O(name, use=kit, active=False, pos=[0, 0, round(z, 3)], note=f"Assets[{k}]",
                        children=[changer(mode)] if working else []))
    task = "Player1" if farming else "Player2"
    children = []
    if combine:
        # Child 0: the grain in the tank, emptied when the harvest of wheat level 6 is done.
        children.append(part("GrainHeap", "sphere", [0, 3.3, -1.2], [1.8, 0.6, 1.7], GRAIN))
        children.append(part("Body", v["model"], [0, 0, 0], [1, 1, 1], v["color"]))
        # The unloading auger is drawn by the body's model; the object stays for its turn.
        children.append(O("Auger", pos=[1.6, 3.1, -1.5], rot=[0, 0, 70],
                          comps=[anim("spin", (0, 1, 0), speed=300, enabled=False)]))
    else:
        children.append(part("Body", v["model"], [0, 0, 0], [1, 1, 1], v["color"]))
    children.append(part("Beacon", "beacon", [0.4, v["roof"], -0.7], [1, 1, 1],
                         comps=[anim("spin", speed=400, enabled=False)]))
    if farming:
        children.append(O("Ripper", pos=[0, 0.45, zh - 0.25], note="rear tines, at work on plough strips",
                          comps=[anim("bob", speed=0.5, amount=0.1, enabled=False)],
                          children=[part("Bar", "box", [0, 0.1, 0], [1.6, 0.15, 0.2], STEEL)]
                          + [part(f"Tine{k}", "box", [-0.6 + 0.6 * k, -0.15, 0], [0.08, 0.5, 0.08], DARK)
                             for k in range(3)]))
    # The finish view looks back at the vehicle from the front right; the closing view of a
    # finished field from high behind it. Both draw over the driving camera.
    children.append(O("CameraEnd", active=False, pos=[6, 4, 9], rot=[14, 213, 0],
                      comps=[{"type": "Camera", "depth": 5, "farClip": 150}]))
    children.append(O("CloseCam", active=False, pos=[0, 16, -16], rot=[38, 0, 0],
                      comps=[{"type": "Camera", "depth": 5, "farClip": 200}]))
    children.append(O("Attach", children=assets))
    names = [a.name for a in assets]
    root = O(None, tag="Player",
             note=f"{v['name']}" + (" (the combine harvester of wheat levels 5 to 7)" if combine and not farming else ""),
             comps=[{"type": "RigidBody", "mass": v["mass"], "angularDrag": 2},
                    hull,
                    dict({"type": "CarController"}, **v["car"]),
                    {"type": task, "Assets": [f"./Attach/{n}" for n in names], "manager": None,
                     "Camera_END": "./CameraEnd", "Anim": anims}],
             children=children)
    return root


def vehicle_geometry(index):
    """Where a vehicle's implements work, for keeping the routes' lead-ins long enough:
    (rear hitch z, front z)."""
    v = VEHICLES[index]
    if v["combine"]:
        return -2.6, 2.9
    return -1.6 * v["scale"], 1.9 * v["scale"]


# What an implement adds to a vehicle's footprint, from its model's extent: half its width
# and how far it reaches behind (rear) or ahead of (front) its hitch point, in metres.
IMPLEMENT_REACH = {
    "PloughKit": (1.03, 1.42), "HarrowKit": (1.31, 0.79), "SeederKit": (1.42, 0.99),
    "WheatSeederKit": (1.42, 0.99), "SprayBoomKit": (5.06, 0.15), "SprayTankKit": (0.77, 0.91),
    "FrontMowerKit": (1.33, 0.49), "CutterKit": (1.96, 1.15),
}


def turning_sweep(speed_kmh):
    """The radius of the circle the outermost point of any vehicle with any of its mode's
    working implements sweeps on a full-lock turn at speed_kmh (the turning circle widens
    with speed as the car controller has it): the room a field's end must leave to turn."""
    sweep = 0.0
    for index, v in enumerate(VEHICLES):
        car = v["car"]
        r = car["turningRadius"] * (1.0 + speed_kmh / car["steerFadeSpeed"])
        zh, zf = vehicle_geometry(index)
        s = v["scale"]
        hw, front, back = (1.4, 1.9, 2.7) if v["combine"] else (1.1 * s, 1.9 * s, 1.5 * s)
        points = [(hw, front), (hw, -back)]
        for mode in ("farming", "wheat"):
            for kit, (_, where, offset, working) in kits(mode).items():
                if kit not in IMPLEMENT_REACH:
                    continue
                half, reach = IMPLEMENT_REACH[kit]
                z = (zh if where == "rear" else zf) + offset
                points.append((half, z - reach if where == "rear" else z + reach))
        sweep = max(sweep, max(math.hypot(r + x, z) for x, z in points))
    return sweep
