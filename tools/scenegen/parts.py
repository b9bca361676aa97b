# SPDX-License-Identifier: GPL-3.0-or-later
"""Building blocks of the gameplay scenes: materials and the templates that both modes
place (points of a course, crop patches, scenery, bystanders, traffic)."""

from emit import O, Quoted

# --------------------------------------------------------------------------- helpers


# What a renderer draws from a model file (assets/models/NAME.glb, docs/models.md) rather
# than one of the plain primitives. The crop tufts are still primitives of the renderer.
MODELS = {
    "tractor_compact", "tractor_farm", "tractor_heavy", "tractor_power", "harvester",
    "drawbar", "trolley", "harrow", "plough", "seeder", "seeder_folded", "seeder_rotor", "mower",
    "mower_disc", "combine_header", "combine_reel", "sprayer_tank", "spray_boom", "beacon",
    "sack", "crate", "water_tank", "grain_heap", "flour_bag",
    "barn", "house", "silo", "windmill", "shed", "fence", "gate", "arch", "hay", "tree", "pine",
    "birch", "bush", "hedge", "rock", "pond_edge", "coin", "arrow", "person", "car", "truck",
    "wheel",
}


def R(mesh, color=None, material=None, shadow=None):
    c = {"type": "Renderer", ("model" if mesh in MODELS else "mesh"): mesh}
    if material:
        c["material"] = material
    if color is not None:
        c["color"] = list(color)
    if shadow is not None:
        c["castShadow"] = shadow
    return c


def box_collider(size, center=None, trigger=False):
    c = {"type": "Collider", "shape": "box", "size": list(size)}
    if center:
        c["center"] = list(center)
    if trigger:
        c["isTrigger"] = True
    return c


def circle(radius, trigger=False, center=None):
    c = {"type": "Collider", "shape": "circle", "radius": radius}
    if center:
        c["center"] = list(center)
    if trigger:
        c["isTrigger"] = True
    return c


def part(name, mesh, pos, scale, color=None, rot=None, material=None, active=None, comps=(),
         children=(), shadow=None, note=None):
    """A visible piece: an object with a renderer."""
    return O(name, pos=pos, rot=rot, scale=scale, active=active, note=note,
             comps=[R(mesh, color, material, shadow)] + list(comps), children=list(children))


def anim(motion, axis=(0, 1, 0), speed=90, amount=1, enabled=True):
    c = {"type": "Animator"}
    if not enabled:
        c["enabled"] = False
    c.update({"motion": motion, "axis": list(axis), "speed": speed, "amount": amount})
    return c


def v3(p, y=0.0):
    """A ground point (x, z) as a position."""
    return [round(p[0], 3), y, round(p[1], 3)]


# --------------------------------------------------------------------------- materials

MATERIALS = [
    ("Grass", {"color": [0.36, 0.57, 0.25, 1]}),
    ("Meadow", {"color": [0.42, 0.62, 0.28, 1], "texture": "stripes", "textureScale": [1, 6]}),
    ("Road", {"color": [0.3, 0.3, 0.32, 1]}),
    ("RoadLine", {"color": [0.92, 0.92, 0.85, 1]}),
    ("Track", {"color": [0.56, 0.46, 0.32, 1]}),
    ("Yard", {"color": [0.6, 0.57, 0.5, 1], "texture": "checker", "textureScale": [8, 8]}),
    ("Water", {"color": [0.22, 0.45, 0.72, 1], "texture": "stripes", "textureScale": [3, 3]}),
    ("Soil", {"color": [0.42, 0.3, 0.19, 1], "texture": "stripes", "textureScale": [1, 5]}),
    ("SownSoil", {"color": [0.33, 0.24, 0.15, 1], "texture": "stripes", "textureScale": [6, 1]}),
    ("Stubble", {"color": [0.8, 0.71, 0.42, 1], "texture": "stripes", "textureScale": [1, 4]}),
    ("Pit", {"color": [0.28, 0.26, 0.24, 1], "texture": "checker", "textureScale": [6, 6]}),
    ("Chequer", {"color": [1, 1, 1, 1], "texture": "checker", "textureScale": [6, 1]}),
    ("Warning", {"color": [0.95, 0.75, 0.1, 1], "texture": "stripes", "textureScale": [4, 1]}),
    # The land round the levels (drawn only): whole fields, so their rows are many bands.
    ("LandSoil", {"color": [0.44, 0.32, 0.2, 1], "texture": "stripes", "textureScale": [24, 1]}),
    ("LandSown", {"color": [0.35, 0.26, 0.16, 1], "texture": "stripes", "textureScale": [30, 1]}),
    ("LandStubble", {"color": [0.78, 0.69, 0.42, 1], "texture": "stripes", "textureScale": [20, 1]}),
    ("LandMeadow", {"color": [0.43, 0.6, 0.27, 1], "texture": "stripes", "textureScale": [10, 1]}),
    ("LandGreen", {"color": [0.33, 0.55, 0.2, 1], "texture": "stripes", "textureScale": [26, 1]}),
    ("LandGold", {"color": [0.84, 0.7, 0.3, 1], "texture": "stripes", "textureScale": [22, 1]}),
    # Sky presets: clearly different at a glance.
    ("SkySunny", {"horizon": [0.8, 0.9, 1.0, 1], "zenith": [0.25, 0.5, 0.95, 1]}),
    ("SkyClouds", {"horizon": [0.75, 0.76, 0.78, 1], "zenith": [0.45, 0.47, 0.52, 1]}),
    ("SkyEvening", {"horizon": [1.0, 0.55, 0.25, 1], "zenith": [0.25, 0.15, 0.4, 1]}),
]

WOOD = (0.55, 0.38, 0.22)
STEEL = (0.45, 0.46, 0.5)
REED = (0.32, 0.5, 0.2)
REED_DRY = (0.62, 0.56, 0.3)
DARK = (0.15, 0.15, 0.16)
YELLOW = (1.0, 0.82, 0.1)
ORANGE = (0.95, 0.5, 0.1)
GREEN = (0.2, 0.7, 0.25)

# Crop patches: a tile of the field 3 m across the lane and 1.5 m along it. The trigger is a
# small circle in the middle, so that the 2.4 m surface changer of an implement can touch
# one patch at a time (two never enter in the same step, whatever the lane it drives).
PATCH_X, PATCH_Z = 3.0, 1.5
PATCH_RADIUS = 0.25
CHANGER_SIZE = (2.4, 1.0, 0.6)


def patch(unworked, worked, note):
    return O(None, tag="Harvest", note=note, comps=[circle(PATCH_RADIUS, trigger=True)],
             children=[O("Worked", active=False, comps=[R(*worked[:1], **worked[1])], pos=worked[2],
                         scale=worked[3]),
                       O("Unworked", comps=[R(*unworked[:1], **unworked[1])], pos=unworked[2],
                         scale=unworked[3])])


def _tile(material=None, color=None, y=0.02):
    kw = {}
    if material:
        kw["material"] = material
    if color:
        kw["color"] = color
    kw["shadow"] = False
    return ("plane", kw, [0, y, 0], [PATCH_X, 1, PATCH_Z])


def _plant(mesh, color, scale):
    return (mesh, {"color": color}, [0, 0, 0], scale)


PATCHES = {
    # stubble to ploughed furrows
    "PloughPatch": patch(_tile("Stubble"), _tile("Soil", y=0.03), "stubble, ploughed when worked"),
    # ploughed soil to sown rows
    "SowPatch": patch(_tile("Soil"), _tile("SownSoil", y=0.03), "ploughed soil, sown when worked"),
    # weeds to a fine seedbed (harrow)
    "HarrowPatch": patch(_plant("bush", [0.45, 0.55, 0.25], [1.6, 0.5, 0.9]),
                         _tile("SownSoil", y=0.03), "weedy ground, harrowed when worked"),
    # tall grass to mown meadow
    "MowPatch": patch(_plant("crop", [0.35, 0.7, 0.25], [3.2, 1.0, 1.6]), _tile("Meadow", y=0.03),
                      "tall grass, mown when worked"),
    # young wheat to sprayed, healthy wheat
    "SprayPatch": patch(_plant("crop", [0.75, 0.8, 0.35], [3.2, 0.8, 1.6]),
                        _plant("crop", [0.25, 0.75, 0.2], [3.2, 0.9, 1.6]),
                        "pale young wheat, green when sprayed"),
    # ripe wheat to stubble
    "WheatPatch": patch(_plant("wheat", [1, 1, 1], [3.6, 1.1, 1.8]), _tile("Stubble", y=0.03),
                        "ripe wheat, stubble when harvested"),
}


BLOCK = {"type": "CameraBlocker"}  # the chase camera keeps in front of it


def common_templates():
    t = {}
    # Course points. Their tags are the farming ones; the wheat scene overrides them.
    # The coin's spin is an animator's motion, drawn by the window: a coin costs nothing
    # per frame, however many a scene holds.
    t["Coin"] = O(None, tag="Coin", note="a coin on the route; spins on its own child",
                  comps=[circle(1.0, trigger=True)],
                  children=[O("Spin", pos=[0, 1.2, 0], scale=[1.3, 1.3, 1.3],
                              comps=[R("coin", YELLOW), anim("spin", speed=180)])])
    t["Checkpoint"] = O(None, note="an arch across the way; green once passed",
                        comps=[box_collider([9, 2, 2], trigger=True),
                               {"type": "Checkpoint", "checkpoint": "./Marker", "str": "./Passed"}],
                        children=[
                            O("Marker", children=[
                                part("PostL", "cylinder", [-4.5, 1.6, 0], [0.25, 3.2, 0.25], ORANGE, comps=[BLOCK]),
                                part("PostR", "cylinder", [4.5, 1.6, 0], [0.25, 3.2, 0.25], ORANGE, comps=[BLOCK]),
                                part("Banner", "box", [0, 3.1, 0], [9.2, 0.6, 0.1], material="Warning", comps=[BLOCK]),
                                part("Arrow", "arrow", [0, 0.05, -2], [2, 1, 2], ORANGE)]),
                            O("Passed", active=False, children=[
                                part("PostL", "cylinder", [-4.5, 1.6, 0], [0.25, 3.2, 0.25], GREEN, comps=[BLOCK]),
                                part("PostR", "cylinder", [4.5, 1.6, 0], [0.25, 3.2, 0.25], GREEN, comps=[BLOCK]),
                                part("Banner", "box", [0, 3.1, 0], [9.2, 0.6, 0.1], GREEN, comps=[BLOCK])])])
    t["TaskStart"] = O(None, tag="Destroyeee", note="where the field work of the level begins",
                       comps=[box_collider([7, 2, 3], trigger=True)],
                       children=[part("Ring", "cylinder", [0, 0.03, 0], [6, 0.04, 6], YELLOW, shadow=False),
                                 part("Arrow", "arrow", [0, 1.2, 0], [2.5, 1, 2.5], YELLOW,
                                      comps=[anim("bob", speed=0.6, amount=0.5)]),
                                 part("FlagL", "cylinder", [-3.4, 1.5, 0], [0.15, 3, 0.15], STEEL, comps=[BLOCK]),
                                 part("FlagR", "cylinder", [3.4, 1.5, 0], [0.15, 3, 0.15], STEEL, comps=[BLOCK])])
    t["Finish"] = O(None, tag="Complete", note="the finish of the level's course",
                    comps=[box_collider([7, 2, 3], trigger=True)],
                    children=[part("PostL", "cylinder", [-3.5, 2, 0], [0.25, 4, 0.25], STEEL, comps=[BLOCK]),
                              part("PostR", "cylinder", [3.5, 2, 0], [0.25, 4, 0.25], STEEL, comps=[BLOCK]),
                              part("Banner", "box", [0, 3.8, 0], [7.2, 0.8, 0.1], material="Chequer", comps=[BLOCK]),
                              part("Ring", "cylinder", [0, 0.03, 0], [6, 0.04, 6], GREEN, shadow=False)])
    t["TrackPiece"] = O(None, note="a stretch of farm track; scale [width, 1, length]",
                        comps=[R("plane", material="Track", shadow=False)])
    t["RoadPiece"] = O(None, note="a stretch of road; scale [width, 1, length]",
                       comps=[R("plane", material="Road", shadow=False)])
    t["GateTrigger"] = O(None, tag="Gate", note="opens the gate the vehicle drives through",
                         comps=[box_collider([8, 2, 2], trigger=True)])
    # Failure zones, scaled where they are placed (a pond by its radius, a ditch or an
    # edge by its width and length).
    t["Pond"] = O(None, tag="Fail", note="water: scale [r, 1, r] for a pond of radius r",
                  comps=[circle(1.0, trigger=True), {"type": "FailureText", "text": Quoted("You drove into the pond")}],
                  children=[part("Bank", "cylinder", [0, 0.015, 0], [2.4, 0.03, 2.4], [0.7, 0.62, 0.42],
                                 shadow=False),
                            part("Water", "cylinder", [0, 0.03, 0], [2, 0.04, 2], material="Water",
                                 shadow=False, comps=[{"type": "ScrollUV", "scrollSpeed_X": 0.02,
                                                       "scrollSpeed_Y": 0.05}])])
    t["Ditch"] = O(None, tag="Fail", note="a water ditch: scale [width, 1, length]",
                   comps=[box_collider([1, 1, 1], trigger=True),
                          {"type": "FailureText", "text": Quoted("You drove into the ditch")}],
                   children=[part("Bank", "plane", [0, 0.015, 0], [1.3, 1, 1.02], [0.45, 0.36, 0.22],
                                  shadow=False),
                             part("Water", "plane", [0, 0.03, 0], [1, 1, 1], material="Water", shadow=False,
                                  comps=[{"type": "ScrollTextures", "scrollSpeed": 0.4}])])
    t["Cliff"] = O(None, tag="Fail", note="the edge of a quarry: scale [width, 1, depth]",
                   comps=[box_collider([1, 1, 1], trigger=True),
                          {"type": "FailureText", "text": Quoted("You drove over the quarry edge")}],
                   children=[part("Pit", "plane", [0, 0.02, 0], [1, 1, 1], material="Pit", shadow=False),
                             part("Rim", "plane", [0, 0.025, -0.5], [1, 1, 0.04], material="Warning",
                                  shadow=False)])
    # What marks a failure zone so that it is seen coming: drawn only, nothing solid, placed
    # round each zone by the level (Level.hazard_marks), never scaled with it.
    t["Reeds"] = O(None, note="a clump of reeds on a bank",
                   children=[part(f"Reed{k}", "cylinder", [dx, h / 2, dz], [0.07, h, 0.07], c, shadow=False)
                             for k, (dx, dz, h, c) in enumerate([(0, 0, 1.5, REED), (0.18, 0.1, 1.2, REED_DRY),
                                                                 (-0.15, 0.12, 1.35, REED),
                                                                 (0.05, -0.17, 1.05, REED_DRY)])])
    t["HazardPost"] = O(None, note="a marker post by water or an edge",
                        children=[part("Post", "cylinder", [0, 0.55, 0], [0.12, 1.1, 0.12], [0.95, 0.95, 0.92]),
                                  part("Band", "cylinder", [0, 0.95, 0], [0.13, 0.2, 0.13], [0.85, 0.12, 0.1])])
    # Plough strips: one along each lane of a field, scaled [1, 1, length].
    t["Strip"] = O(None, tag="Plough", note="a strip to plough; scale [1, 1, length]",
                   comps=[box_collider([PATCH_X, 1, 1], trigger=True)])
    t["StripSeen"] = O(None, tag="Plough", note="a strip to plough, drawn as stubble",
                       comps=[box_collider([PATCH_X, 1, 1], trigger=True)],
                       children=[part("Stubble", "plane", [0, 0.02, 0], [PATCH_X - 0.2, 1, 1],
                                      material="Stubble", shadow=False)])
    for name, p in PATCHES.items():
        t[name] = p
    # Scenery (solid).
    t["Barn"] = O(None, comps=[box_collider([8, 6, 10]), R("barn")])
    t["Stable"] = O(None, comps=[box_collider([8, 6, 10]), R("barn", [0.55, 0.36, 0.2])])
    t["Shed"] = O(None, comps=[box_collider([10, 5, 7])],
                  children=[part("Walls", "box", [0, 2, 0], [10, 4, 7], [0.62, 0.6, 0.55]),
                            part("Roof", "box", [0, 4.2, 0], [10.6, 0.4, 7.6], [0.35, 0.38, 0.4])])
    t["Mill"] = O(None, note="the grain mill",
                  comps=[box_collider([10, 10, 10])],
                  children=[part("Walls", "box", [0, 4, 0], [10, 8, 10], [0.85, 0.8, 0.7]),
                            part("Roof", "box", [0, 8.4, 0], [10.6, 0.8, 10.6], [0.5, 0.2, 0.15]),
                            part("Tower", "silo", [7, 0, 0], [1.2, 1.4, 1.2])])
    t["House"] = O(None, comps=[box_collider([6, 5, 7]), R("house")])
    t["Silo"] = O(None, comps=[circle(1.7), R("silo")])
    t["Tree"] = O(None, comps=[circle(0.4), R("tree")])
    t["Pine"] = O(None, comps=[circle(0.4), R("pine")])
    t["Bush"] = O(None, comps=[R("bush")])
    t["Rock"] = O(None, comps=[circle(0.7), R("rock")])
    t["HayBale"] = O(None, comps=[circle(0.75), R("hay")])
    t["Stall"] = O(None, note="a market stall",
                   comps=[box_collider([4, 3, 2.5])],
                   children=[part("Table", "box", [0, 0.9, 0], [4, 0.2, 2.2], WOOD),
                             part("Awning", "box", [0, 2.6, 0], [4.4, 0.15, 2.8], material="Warning"),
                             part("PostL", "cylinder", [-1.9, 1.3, -1], [0.12, 2.6, 0.12], WOOD),
                             part("PostR", "cylinder", [1.9, 1.3, -1], [0.12, 2.6, 0.12], WOOD),
                             part("Crates", "box", [0, 1.25, 0], [3, 0.5, 1.2], [0.8, 0.4, 0.2])])
    t["Trough"] = O(None, comps=[box_collider([3, 1, 1])],
                    children=[part("Box", "box", [0, 0.4, 0], [3, 0.8, 1], WOOD),
                              part("Water", "plane", [0, 0.81, 0], [2.8, 1, 0.8], material="Water")])
    t["Sign"] = O(None, note="a danger sign",
                  children=[part("Post", "cylinder", [0, 0.8, 0], [0.1, 1.6, 0.1], STEEL),
                            part("Board", "box", [0, 1.7, 0], [1.2, 0.8, 0.05], material="Warning")])
    t["FenceSection"] = O(None, comps=[R("fence")])
    t["Windmill"] = O(None, note="a wind pump; the rotor turns with belnarotat",
                      comps=[circle(1.2)],
                      children=[part("Tower", "cylinder", [0, 7, 0], [1.2, 14, 1.2], [0.9, 0.9, 0.88]),
                                part("Nacelle", "box", [0, 14.3, 0.2], [1.0, 1.0, 2.2], [0.85, 0.85, 0.85]),
                                O("Rotor", pos=[0, 14.3, 1.4], comps=[{"type": "belnarotat"}],
                                  children=[part("Hub", "sphere", [0, 0, 0], [0.7, 0.7, 0.7], [0.8, 0.8, 0.8])]
                                  + [part(f"Blade{k}", "box", [0, 0, 0], [0.5, 9, 0.1], [0.95, 0.95, 0.95],
                                          rot=[0, 0, k * 120]) for k in range(3)])])
    # Bystanders. Their paths are in the space of the object they are placed in.
    # The horse needs no solid collider of its own: its paddock's fence keeps vehicles out.
    t["Horse"] = O(None, note="a horse walking round its paddock; stops for the vehicle",
                   comps=[{"type": "Horse"}, anim("bob", speed=0.4, amount=0.08),
                          {"type": "PathFollower", "waypoints": [[-7, 0, -3], [7, 0, -3], [7, 0, 3], [-7, 0, 3]],
                           "speed": 1.3, "mode": "loop", "turnSpeed": 120},
                          circle(9.0, trigger=True)],
                   children=[part("Body", "box", [0, 1.3, 0], [0.7, 0.8, 2.0], [0.45, 0.28, 0.15]),
                             part("Neck", "box", [0, 1.8, 0.95], [0.4, 0.9, 0.4], [0.45, 0.28, 0.15], rot=[-35, 0, 0]),
                             part("Head", "box", [0, 2.2, 1.35], [0.35, 0.35, 0.7], [0.4, 0.25, 0.13]),
                             O("Legs", children=[part(f"Leg{k}", "box", [x, 0.45, z], [0.15, 0.9, 0.15], DARK)
                                                 for k, (x, z) in enumerate(((-0.25, 0.8), (0.25, 0.8),
                                                                             (-0.25, -0.8), (0.25, -0.8)))]),
                             part("Tail", "box", [0, 1.3, -1.1], [0.12, 0.7, 0.12], DARK, rot=[25, 0, 0],
                                  comps=[anim("swing", (0, 0, 1), speed=40, amount=0.3)])])
    t["Farmer"] = O(None, note="a farmer walking his way to and fro; waits for the vehicle",
                    comps=[{"type": "Man"}, anim("bob", speed=0.8, amount=0.05),
                           {"type": "PathFollower", "waypoints": [[0, 0, 0], [0, 0, 24]],
                            "speed": 1.1, "mode": "pingpong", "turnSpeed": 180},
                           circle(7.0, trigger=True)],
                    children=[part("Person", "person", [0, 0, 0], [1, 1, 1], [0.3, 0.5, 0.25]),
                              O("Solid", comps=[circle(0.35)])])
    t["Walker"] = O(None, note="a passer-by on the footpath by the ring road",
                    comps=[{"type": "RigidBody", "bodyType": "kinematic", "mass": 70},
                           circle(0.35),
                           {"type": "Pedestrian", "waypoints": [[-30, 0, -103], [30, 0, -103]],
                            "speed": 1.3, "mode": "pingpong", "stopDistance": 3}],
                    children=[part("Person", "person", [0, 0, 0], [1, 1, 1], [0.6, 0.3, 0.3])])
    t["WalkerNorth"] = O(None, note="a passer-by on the northern footpath",
                         comps=[{"type": "RigidBody", "bodyType": "kinematic", "mass": 70},
                                circle(0.35),
                                {"type": "Pedestrian", "waypoints": [[25, 0, 103], [-35, 0, 103]],
                                 "speed": 1.2, "mode": "pingpong", "stopDistance": 3}],
                         children=[part("Person", "person", [0, 0, 0], [1, 1, 1], [0.25, 0.35, 0.65])])
    return t


# --------------------------------------------------------------------------- traffic

RING = 112.0  # half the side of the ring road round every level's area
RING_CORNER = 16.0


def ring_loop(offset, clockwise):
    """The lane of the ring road `offset` metres outside its centre line, as a closed
    loop of waypoints (clockwise seen from above: north, east, south, west)."""
    import math
    h = RING + offset
    c = RING_CORNER + offset
    pts = []
    corners = [(h - c, h - c, 0), (h - c, -(h - c), 90), (-(h - c), -(h - c), 180), (-(h - c), h - c, 270)]
    # clockwise from above with +x east and +z north: NE, SE, SW, NW corners
    for cx, cz, a0 in corners:
        for k in range(0, 5):
            a = math.radians(a0 + k * 22.5)
            pts.append((cx + c * math.sin(a), cz + c * math.cos(a)))
    if not clockwise:
        pts.reverse()
    return [[round(x, 2), 0, round(z, 2)] for x, z in pts]


def traffic_templates():
    t = {}
    cw = ring_loop(-1.8, True)  # traffic keeps to the right
    ccw = ring_loop(1.8, False)
    for name, mesh, color, loop, speed, size in (
            ("CarRed", "car", [0.8, 0.15, 0.12], cw, 38, [1.8, 1.5, 4.2]),
            ("CarBlue", "car", [0.15, 0.3, 0.8], ccw, 34, [1.8, 1.5, 4.2]),
            ("CarWhite", "car", [0.9, 0.9, 0.88], ccw, 40, [1.8, 1.5, 4.2]),
            ("Lorry", "truck", [0.9, 0.6, 0.15], cw, 30, [2.4, 3, 7])):
        t[name] = O(None, note="a car of the ring road",
                    comps=[{"type": "RigidBody", "bodyType": "kinematic", "mass": 1200},
                           box_collider(size),
                           {"type": "TrafficCar", "waypoints": loop, "speed": speed, "spacing": 7}],
                    children=[part("Body", mesh, [0, 0, 0], [1, 1, 1], color)])
    return t


def ring_road():
    """The ring road's surface, local to a level's area (no collider: it is driven on)."""
    w = 7.5
    span = 2 * (RING - RING_CORNER)
    parts_ = []
    for name, pos, scale in (("North", (0, RING), (span, 1, w)), ("South", (0, -RING), (span, 1, w)),
                             ("East", (RING, 0), (w, 1, span)), ("West", (-RING, 0), (w, 1, span))):
        parts_.append(part(name, "plane", v3(pos, 0.01), list(scale), material="Road", shadow=False))
    import math
    for k, (cx, cz) in enumerate(((1, 1), (1, -1), (-1, -1), (-1, 1))):
        c = (cx * (RING - RING_CORNER), cz * (RING - RING_CORNER))
        for j in range(4):
            a = math.radians(90 * k + 11.25 + 22.5 * j)
            p = (c[0] + RING_CORNER * math.sin(a), c[1] + RING_CORNER * math.cos(a))
            parts_.append(part(f"Corner{k}{j}", "plane", v3(p, 0.012), [w, 1, 6.6],
                               material="Road", rot=[0, round(math.degrees(a) + 90, 1), 0], shadow=False))
    return O("RingRoad", children=parts_)


def zone_drawing_problems(templates):
    """A failure zone fails exactly where its water or pit is drawn: the trigger's footprint
    and the drawn surface's (a cylinder or plane of unit size, scaled) are one and the same,
    so no invisible margin fails a player who kept off what he saw."""
    problems = []
    for name, t in templates.items():
        if t.tag != "Fail":
            continue
        triggers = [c for c in t.comps if c.get("type") == "Collider" and c.get("isTrigger")]
        drawn = [ch for ch in t.children if ch.name in ("Water", "Pit")]
        if len(triggers) != 1 or len(drawn) != 1:
            problems.append(f"failure zone {name}: wants one trigger and one drawn Water or Pit")
            continue
        c, d = triggers[0], drawn[0]
        mesh = next(x.get("mesh") for x in d.comps if x.get("type") == "Renderer")
        sx, sz = d.scale[0], d.scale[2]
        if c["shape"] == "circle":
            zone = ("circle", c["radius"], c["radius"])
        else:
            zone = ("box", c["size"][0], c["size"][2])
        seen = ("circle", sx / 2, sz / 2) if mesh == "cylinder" else ("box", sx, sz)
        centred = abs(d.pos[0]) < 1e-9 and abs(d.pos[2]) < 1e-9 and not c.get("center")
        if zone != seen or not centred:
            problems.append(f"failure zone {name}: the trigger {zone} is not the drawn {mesh} {seen}")
    return problems
