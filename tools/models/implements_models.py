# SPDX-License-Identifier: GPL-3.0-or-later
"""Implements the vehicles pull or push, their moving parts, and the loads a trolley carries.

Each implement's origin is the point its kit stands at in the vehicle scenes (on the ground,
under the middle of the implement; the drawbar's at the hitch), so a model drops in where
the game places the implement today. Blender axes: front -Y (towards the tractor for rear
implements), left +X.
"""

import math

import kit

TYRE = (0.07, 0.07, 0.075)
DARK = (0.12, 0.12, 0.13)
STEEL = (0.5, 0.51, 0.53)
BLADE = (0.74, 0.75, 0.76)
WOOD = (0.55, 0.38, 0.22)
AMBER = (0.95, 0.55, 0.05)
TAIL = (0.75, 0.06, 0.05)
RED = (0.8, 0.2, 0.15)
BLUE = (0.2, 0.45, 0.8)
WHITE = (0.92, 0.92, 0.9)
GREEN = (0.3, 0.55, 0.25)
GRAIN = (0.92, 0.76, 0.3)
SACK = (0.85, 0.8, 0.6)


def sides():
    return (1, -1)


def a_frame(mat, y_back, y_front, z, half_width, eye=True, steel=None):
    """Two arms from the implement's front beam meeting at the hitch eye."""
    for sx in sides():
        kit.tube("a_arm", [(sx * half_width, y_back, z), (0, y_front + 0.12, z)], 0.045, mat, vertices=8)
    if eye:
        kit.box("eye_plate", (0.12, 0.2, 0.06), (0, y_front + 0.08, z), steel or mat, bevel=0.01, segments=1)
        kit.torus("eye", 0.07, 0.025, (0, y_front, z), steel or mat, major_segments=12, minor_segments=5)


# --------------------------------------------------------------------------- drawbar and trolley


def drawbar():
    """The drawbar the trolleys hang on: a bar out of the hitch with a towing ring at its end."""
    paint = kit.material("paint", STEEL, 0.4, 0.5)
    dark = kit.material("frame", DARK, 0.6)
    kit.begin()
    kit.box("clevis", (0.22, 0.16, 0.2), (0, 0.0, 0.55), dark, bevel=0.02, segments=1)
    kit.box("bar", (0.16, 0.8, 0.12), (0, 0.45, 0.55), paint, bevel=0.02, segments=2)
    for sx in sides():
        kit.box("cheek", (0.03, 0.2, 0.16), (sx * 0.1, 0.76, 0.55), dark, bevel=0.008, segments=1)
    kit.torus("ring", 0.14, 0.04, (0, 0.9, 0.55), dark, major_segments=16, minor_segments=6)
    kit.cylinder("pin", 0.03, 0.3, (0, 0.0, 0.6), dark, vertices=8)
    # The safety chain hanging from the clevis to the ring.
    links = 8
    for k in range(links):
        t = (k + 0.5) / links
        sag = 0.08 * math.sin(math.pi * t)
        # Each link stands across the one before it and is stretched along the chain.
        o = kit.torus("chain_link", 0.03, 0.008, (0.12, 0.1 + t * 0.75, 0.52 - sag), dark,
                      rot=(0, 90 if k % 2 else 0, 0), major_segments=8, minor_segments=4)
        o.scale = (1.0, 1.7, 1.0)
    kit.merge()


def trolley():
    """An empty farm trailer: plank sides with stakes on a steel chassis, one axle, a drawbar
    whose eye sits at the tractor's hitch when the trolley stands 2.6 m behind it."""
    paint = kit.material("paint", (0.7, 0.5, 0.25), 0.7)
    wood = kit.material("boards", (0.6, 0.45, 0.3), 0.85)
    dark = kit.material("frame", DARK, 0.6)
    steel = kit.material("steel", STEEL, 0.45, 0.6)
    rim = kit.material("rim", (0.8, 0.2, 0.15), 0.5, 0.2)
    tyre = kit.material("tyre", TYRE, 0.95)
    tail = kit.material("light_tail", TAIL, 0.3)
    amber = kit.material("light_amber", AMBER, 0.3)
    kit.begin()
    yw, rw, xw = 0.3, 0.47, 1.06
    for sx, side in ((1, "l"), (-1, "r")):
        with kit.group(f"wheel_r{side}", (sx * xw, yw, rw)):
            kit.wheel(f"w{side}", rw, 0.3, (sx * xw, yw, rw), tyre, rim, steel, segments=22, outward=sx)
    # Chassis: two long beams, cross members, the axle.
    for sx in sides():
        kit.box("beam", (0.12, 3.1, 0.16), (sx * 0.55, 0.0, 0.78), dark, bevel=0.01, segments=1)
    for y in (-1.4, -0.5, 0.6, 1.45):
        kit.box("cross", (1.2, 0.1, 0.1), (0, y, 0.8), dark)
    kit.box("axle", (2.0, 0.12, 0.12), (0, yw, rw), dark, bevel=0.01, segments=1)
    for sx in sides():
        kit.box("spring", (0.12, 0.8, 0.08), (sx * 0.55, yw, 0.66), dark)
    # Deck and sides.
    kit.box("deck", (2.1, 3.15, 0.1), (0, 0, 0.92), paint, bevel=0.02, segments=1)
    kit.box("deck_top", (2.0, 3.05, 0.02), (0, 0, 0.98), wood)
    for sx in sides():
        for z in (1.14, 1.34, 1.54 - 0.01):
            kit.box("side_board", (0.05, 3.15, 0.17), (sx * 1.025, 0, z), wood, bevel=0.01, segments=1)
        for y in (-1.5, -0.5, 0.5, 1.5):
            kit.box("stake", (0.08, 0.08, 0.62), (sx * 1.06, y, 1.28), paint, bevel=0.01, segments=1)
    for sy in (-1, 1):
        for z in (1.14, 1.34, 1.53):
            kit.box("end_board", (2.0, 0.05, 0.17), (0, sy * 1.55, z), wood, bevel=0.01, segments=1)
    for sx in sides():
        kit.prism("mudguard", [(yw - 0.55, 0.86), (yw + 0.55, 0.86), (yw + 0.5, 0.96), (yw - 0.5, 0.96)], 0.36,
                  (sx * xw, 0, 0.0), dark, axis="X")
        kit.box("tail_light", (0.2, 0.04, 0.08), (sx * 0.8, 1.6, 0.8), tail, bevel=0.01, segments=1)
        kit.box("marker", (0.06, 0.04, 0.06), (sx * 1.0, 1.6, 0.8), amber)
    # The drawbar: an A-frame from the front beam to the towing eye at the hitch.
    a_frame(dark, -1.5, -2.6, 0.6, 0.55, steel=steel)
    kit.box("stand", (0.05, 0.05, 0.45), (0, -2.0, 0.36), dark)
    kit.box("stand_foot", (0.14, 0.14, 0.03), (0, -2.0, 0.14), dark)
    kit.merge()


# --------------------------------------------------------------------------- soil working


def harrow():
    """A disc harrow: two gangs of concave discs set at an angle under a frame, an A-frame drawbar."""
    paint = kit.material("paint", (0.75, 0.2, 0.15), 0.45)
    dark = kit.material("frame", DARK, 0.6)
    blade = kit.material("blade", BLADE, 0.35, 0.3)
    kit.begin()
    for y in (-0.35, 0.35):
        kit.box("beam", (2.6, 0.14, 0.14), (0, y, 0.72), paint, bevel=0.02, segments=1)
    for sx in sides():
        kit.box("side", (0.12, 0.84, 0.12), (sx * 1.25, 0, 0.72), paint, bevel=0.02, segments=1)
        kit.box("lamp", (0.1, 0.05, 0.1), (sx * 1.25, 0.43, 0.85), kit.material("light_tail", TAIL, 0.3))
    a_frame(paint, -0.35, -1.0, 0.62, 0.6, steel=dark)
    for gang, (y, yaw) in enumerate(((-0.3, 12), (0.3, -12))):
        kit.cylinder("gang_axle", 0.03, 2.5, (0, y, 0.28), dark, axis="X", vertices=6, rot=(0, 90, yaw))
        for sx in sides():
            kit.box("hanger", (0.06, 0.06, 0.45), (sx * 0.8, y, 0.5), dark)
        for i in range(9):
            x = -1.12 + i * 0.28
            dy = math.tan(math.radians(yaw)) * x
            kit.cylinder("disc", 0.26, 0.02, (x, y + dy, 0.28), blade, vertices=16, radius2=0.2,
                         rot=(0, 90 if gang else -90, yaw))
    kit.merge()


def _mouldboard(x, y, mat, length=0.85, height=0.45):
    """One plough body: a curved, twisted board that lifts the soil and turns it to the right
    (-X), its point at (x, y) on the ground."""
    rows = []
    for i in range(5):
        u = i / 4
        row = []
        for j in range(4):
            v = j / 3
            # Low at the share, climbing and turning outward towards the back and the top.
            row.append((x - 0.1 * v - 0.42 * u * u - 0.18 * u * v, y + u * length - 0.12 * v * (1 - u),
                        0.03 + v * height * (0.55 + 0.45 * u)))
        rows.append(row)
    kit.sheet("mouldboard", rows, mat, thickness=0.025)


def plough():
    """A mounted four-body plough: a headstock tower for the three-point links, a diagonal main
    beam, and curved mouldboards in echelon on legs, with a depth wheel at the back."""
    paint = kit.material("paint", (0.85, 0.35, 0.1), 0.45)
    dark = kit.material("frame", DARK, 0.6)
    blade = kit.material("blade", BLADE, 0.3, 0.3)
    tyre = kit.material("tyre", TYRE, 0.95)
    kit.begin()
    y_head = -1.05
    # Headstock: a cross bar with the lower-link pins and a triangle rising to the top link.
    kit.box("cross_bar", (0.9, 0.12, 0.12), (-0.45, y_head, 0.5), paint, bevel=0.02, segments=1)
    for x in (-0.05, -0.85):
        kit.cylinder("pin", 0.025, 0.16, (x + (0.1 if x > -0.5 else -0.1), y_head, 0.5), dark, axis="X", vertices=6)
        kit.tube("tower", [(x, y_head, 0.5), (-0.45, y_head + 0.08, 1.15)], 0.04, paint, vertices=6)
    kit.box("top_link_plate", (0.14, 0.06, 0.14), (-0.45, y_head + 0.08, 1.15), dark)
    # The main beam, diagonal from the headstock back to the left: each body throws its slice
    # into the furrow the one ahead of it opened.
    a, b = (-0.6, y_head + 0.1, 0.78), (0.75, 1.05, 0.78)
    length = math.dist(a[:2], b[:2])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    kit.box("beam", (0.13, length, 0.13), ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.78), paint, bevel=0.02,
            segments=1, rot=(0, 0, -yaw))
    kit.tube("brace", [(-0.45, y_head + 0.08, 1.1), (-0.1, -0.2, 0.8)], 0.035, paint, vertices=6)
    for k in range(4):
        t = 0.3 + k * 0.22
        x = a[0] + (b[0] - a[0]) * t
        y = a[1] + (b[1] - a[1]) * t
        # A leg down from the beam to the body, raked back.
        kit.tube("leg", [(x, y, 0.78), (x + 0.02, y - 0.12, 0.2)], 0.045, dark, vertices=6)
        _mouldboard(x + 0.05, y - 0.45, blade)
        kit.prism("share", [(y - 0.5, 0.02), (y - 0.12, 0.02), (y - 0.12, 0.09)], 0.22, (x - 0.02, 0, 0), blade,
                  axis="X")
        kit.box("landside", (0.02, 0.5, 0.1), (x + 0.07, y - 0.2, 0.07), dark)
        kit.cylinder("disc_coulter", 0.19, 0.02, (x + 0.08, y - 0.75, 0.22), blade, axis="X", vertices=14)
        kit.tube("coulter_arm", [(x + 0.08, y - 0.75, 0.22), (x + 0.06, y - 0.55, 0.78)], 0.025, dark, vertices=5)
    kit.tube("wheel_arm", [(0.75, 1.05, 0.78), (0.95, 1.15, 0.28)], 0.035, paint, vertices=6)
    kit.cylinder("depth_wheel", 0.27, 0.16, (0.95, 1.15, 0.27), tyre, axis="X", vertices=16)
    kit.cylinder("depth_rim", 0.16, 0.17, (0.95, 1.15, 0.27), paint, axis="X", vertices=12)
    kit.merge()


# --------------------------------------------------------------------------- seed drill


def _hopper(paint, dark, width, z0=0.7, z1=1.5, depth=0.9):
    kit.prism("hopper", [(-depth * 0.3, z0), (depth * 0.3, z0), (depth / 2, z0 + 0.35), (depth / 2, z1),
                         (-depth / 2, z1), (-depth / 2, z0 + 0.35)], width, (0, 0, 0), paint, axis="X", bevel=0.03)
    kit.box("lid", (width + 0.04, depth + 0.06, 0.06), (0, 0.02, z1 + 0.03), paint, bevel=0.02, segments=1)
    kit.box("lid_rim", (width + 0.05, 0.04, 0.06), (0, -depth / 2 - 0.01, z1 - 0.02), dark)


def seeder():
    """An unfolded seed drill: a wide hopper over a row of coulters with seed tubes, press
    wheels behind; the rotor in front of the coulters is its own model (seeder_rotor)."""
    paint = kit.material("paint", BLUE, 0.4)
    dark = kit.material("frame", DARK, 0.6)
    blade = kit.material("blade", BLADE, 0.35, 0.3)
    tyre = kit.material("tyre", TYRE, 0.9)
    kit.begin()
    _hopper(paint, dark, 2.8)
    for sx in sides():
        kit.box("side_plate", (0.05, 1.2, 0.6), (sx * 1.35, 0.1, 0.45), paint, bevel=0.01, segments=1)
        kit.box("step", (0.3, 0.2, 0.03), (sx * 0.8, -0.52, 0.55), dark)
        kit.box("lamp", (0.1, 0.04, 0.08), (sx * 1.3, 0.72, 0.7), kit.material("light_tail", TAIL, 0.3))
    kit.box("main_beam", (2.7, 0.14, 0.14), (0, -0.35, 0.62), dark, bevel=0.02, segments=1)
    kit.box("coulter_bar", (2.7, 0.1, 0.1), (0, 0.45, 0.5), dark)
    for i in range(12):
        x = -1.21 + i * 0.22
        yy = 0.45 + (0.1 if i % 2 else 0.0)
        kit.cylinder("coulter", 0.15, 0.02, (x, yy, 0.18), blade, axis="X", vertices=12)
        kit.box("coulter_arm", (0.03, 0.05, 0.35), (x, yy - 0.02, 0.33), dark)
        kit.tube("seed_tube", [(x, 0.25, 0.72), (x, yy - 0.06, 0.3)], 0.015, dark, vertices=5)
    kit.cylinder("press_roller", 0.17, 2.6, (0, 0.82, 0.17), tyre, axis="X", vertices=14)
    for sx in sides():
        kit.box("roller_arm", (0.05, 0.5, 0.05), (sx * 1.3, 0.6, 0.32), dark, rot=(25, 0, 0))
    a_frame(dark, -0.35, -1.3, 0.55, 0.5)
    kit.merge()


def seeder_folded():
    """The seed drill folded for the road: narrow hopper, both wings standing up at its sides."""
    paint = kit.material("paint", BLUE, 0.4)
    dark = kit.material("frame", DARK, 0.6)
    blade = kit.material("blade", BLADE, 0.35, 0.3)
    kit.begin()
    _hopper(paint, dark, 1.8)
    kit.box("main_beam", (1.8, 0.14, 0.14), (0, -0.35, 0.62), dark, bevel=0.02, segments=1)
    for sx in sides():
        kit.box("wing", (0.15, 0.6, 1.6), (sx * 0.98, 0, 1.5), paint, bevel=0.03)
        kit.box("wing_bar", (0.08, 0.08, 1.5), (sx * 1.08, 0.2, 1.5), dark)
        for k in range(4):
            kit.cylinder("wing_coulter", 0.14, 0.02, (sx * 1.12, 0.2, 0.95 + k * 0.35), blade, axis="X", vertices=12)
        kit.box("hinge", (0.2, 0.2, 0.12), (sx * 0.9, 0, 0.72), dark)
        kit.box("lamp", (0.1, 0.04, 0.08), (sx * 0.85, 0.5, 0.7), kit.material("light_tail", TAIL, 0.3))
    kit.box("coulter_bar", (1.75, 0.1, 0.1), (0, 0.45, 0.5), dark)
    for sx in sides():
        kit.box("side_plate", (0.05, 1.0, 0.5), (sx * 0.82, 0.1, 0.45), paint, bevel=0.01, segments=1)
    for i in range(8):
        x = -0.77 + i * 0.22
        kit.cylinder("coulter", 0.15, 0.02, (x, 0.45, 0.18), blade, axis="X", vertices=12)
        kit.box("coulter_arm", (0.03, 0.05, 0.35), (x, 0.43, 0.33), dark)
    a_frame(dark, -0.35, -1.0, 0.55, 0.45)
    kit.merge()


def seeder_rotor():
    """The seed drill's rotor: a shaft with tines, centred on its axle (along X), which spins."""
    steel = kit.material("steel", (0.3, 0.3, 0.32), 0.5, 0.6)
    blade = kit.material("blade", BLADE, 0.35, 0.3)
    kit.begin("rotor")
    kit.cylinder("shaft", 0.06, 2.6, (0, 0, 0), steel, axis="X", vertices=10)
    for i in range(10):
        x = -1.17 + i * 0.26
        kit.cylinder("hub", 0.08, 0.06, (x, 0, 0), steel, axis="X", vertices=8)
        a = i * 50
        for k in range(2):
            ang = math.radians(a + k * 180)
            kit.box("tine", (0.03, 0.05, 0.15), (x, math.sin(ang) * 0.1, math.cos(ang) * 0.1), blade,
                    rot=(-(a + k * 180), 0, 0))
    kit.merge()


# --------------------------------------------------------------------------- mower


def mower():
    """A front mower: a low cutter bed under a guard with skirts, a headstock at the back
    (towards the tractor); its two discs are their own model (mower_disc)."""
    paint = kit.material("paint", GREEN, 0.45)
    dark = kit.material("frame", DARK, 0.6)
    skirt = kit.material("skirt", (0.15, 0.15, 0.16), 0.9)
    kit.begin()
    kit.box("bed", (2.6, 0.9, 0.08), (0, 0, 0.2), dark, bevel=0.01, segments=1)
    kit.prism("guard", [(-0.45, 0.42), (0.45, 0.42), (0.45, 0.62), (0.2, 0.7), (-0.3, 0.62)], 2.6, (0, 0, 0), paint,
              axis="X", bevel=0.03)
    kit.box("skirt_front", (2.55, 0.02, 0.2), (0, -0.46, 0.32), skirt)
    for sx in sides():
        kit.box("end_plate", (0.04, 0.92, 0.45), (sx * 1.3, 0, 0.4), paint, bevel=0.01, segments=1)
        kit.box("skid", (0.08, 0.9, 0.04), (sx * 1.26, 0, 0.02), dark)
        kit.box("marker", (0.15, 0.04, 0.3), (sx * 1.25, -0.47, 0.8), kit.material("stripes", RED, 0.5))
    kit.box("headstock", (0.7, 0.12, 0.55), (0, 0.52, 0.62), dark, bevel=0.02, segments=1)
    kit.tube("top_link", [(0, 0.52, 0.9), (0, 0.9, 1.05)], 0.03, dark, vertices=6)
    for sx in sides():
        kit.tube("lower_arm", [(sx * 0.3, 0.5, 0.45), (sx * 0.35, 0.9, 0.5)], 0.03, dark, vertices=6)
    kit.box("gearbox", (0.5, 0.3, 0.2), (0, 0.3, 0.75), dark, bevel=0.02, segments=1)
    # The cutter bar's row of disc housings under the bed, and ribs across the guard.
    for i in range(4):
        kit.cylinder("housing", 0.16, 0.06, (-0.97 + i * 0.65, -0.05, 0.14), dark, vertices=12)
    for i in range(7):
        x = -1.2 + i * 0.4
        kit.prism("rib", [(-0.42, 0.62), (0.4, 0.62), (0.4, 0.66), (0.2, 0.73), (-0.3, 0.66)], 0.04, (x, 0, 0.01),
                  paint, axis="X")
    kit.cylinder("driveshaft", 0.04, 0.5, (0, 0.65, 0.75), kit.material("shaft_guard", (0.9, 0.7, 0.1), 0.5),
                 axis="Y", vertices=8)
    kit.merge()


def mower_disc():
    """One mower disc, centred on its hub: an oval disc with two knives and a cap; it spins
    about the up axis."""
    blade = kit.material("blade", BLADE, 0.35, 0.3)
    dark = kit.material("frame", DARK, 0.6)
    kit.begin("disc")
    kit.cylinder("disc", 0.5, 0.03, (0, 0, 0), blade, vertices=20)
    kit.cylinder("cap", 0.18, 0.1, (0, 0, 0.05), dark, vertices=12, radius2=0.1)
    for ang in (0, 180):
        a = math.radians(ang)
        kit.box("knife", (0.14, 0.06, 0.01), (math.cos(a) * 0.52, math.sin(a) * 0.52, -0.01), dark, rot=(0, 0, ang))
    kit.merge()


# --------------------------------------------------------------------------- combine header and reel


def combine_header():
    """The combine's cutting header: a wide trough with a cutter bar of guards at its front
    edge, a cross auger, end plates with pointed crop dividers and the reel's support arms."""
    paint = kit.material("paint", (0.95, 0.78, 0.1), 0.4)
    dark = kit.material("frame", DARK, 0.6)
    steel = kit.material("steel", STEEL, 0.4, 0.6)
    kit.begin()
    w = 3.8
    kit.prism("trough", [(-0.75, 0.08), (0.55, 0.08), (0.6, 1.05), (0.48, 1.05), (0.42, 0.2), (-0.75, 0.15)], w,
              (0, 0, 0), paint, axis="X")
    kit.box("cutter_bar", (w, 0.1, 0.05), (0, -0.78, 0.1), dark)
    for i in range(25):
        x = -w / 2 + 0.08 + i * (w - 0.16) / 24
        kit.box("guard", (0.04, 0.14, 0.03), (x, -0.86, 0.1), steel)
    kit.cylinder("auger", 0.24, w - 0.2, (0, 0.15, 0.42), steel, axis="X", vertices=14)
    for i in range(16):
        x = -1.7 + i * 0.227
        if abs(x) < 0.5:
            continue
        kit.cylinder("flight", 0.32, 0.03, (x, 0.15, 0.42), paint, axis="X", vertices=14, rot=(0, 90, 8))
    for sx in sides():
        kit.prism("end_plate", [(-0.75, 0.08), (0.6, 0.08), (0.6, 1.05), (0.0, 1.05), (-0.75, 0.4)], 0.06,
                  (sx * (w / 2 + 0.03), 0, 0), paint, axis="X")
        kit.prism("divider", [(-1.15, 0.12), (-0.7, 0.08), (-0.7, 0.42)], 0.05, (sx * (w / 2 + 0.03), 0, 0), dark,
                  axis="X")
        kit.box("reel_arm", (0.08, 1.1, 0.1), (sx * (w / 2 - 0.08), 0.15, 1.2), dark, rot=(-12, 0, 0))
        kit.box("reel_ram", (0.05, 0.05, 0.6), (sx * (w / 2 - 0.08), 0.5, 0.8), steel, rot=(30, 0, 0))
        kit.box("lamp", (0.1, 0.04, 0.1), (sx * (w / 2 - 0.1), -0.75, 0.5), kit.material("light_amber", AMBER, 0.3))
    kit.box("back_wall", (1.2, 0.1, 0.8), (0, 0.6, 0.6), dark)
    kit.merge()


def combine_reel():
    """The combine's reel, centred on its axle (along X): spider arms carrying bats, each with a
    comb of tines; it turns to draw the crop onto the cutter bar."""
    paint = kit.material("paint", (0.8, 0.2, 0.15), 0.45)
    dark = kit.material("frame", DARK, 0.6)
    steel = kit.material("steel", STEEL, 0.4, 0.6)
    kit.begin("reel")
    length, r = 3.5, 0.45
    kit.cylinder("axle", 0.06, length, (0, 0, 0), dark, axis="X", vertices=10)
    bats = 6
    for x in (-1.6, 0.0, 1.6):
        for k in range(bats):
            a = 2 * math.pi * k / bats
            kit.tube("spoke", [(x, 0, 0), (x, math.cos(a) * r, math.sin(a) * r)], 0.018, paint, vertices=5)
    for k in range(bats):
        a = 2 * math.pi * k / bats
        y, z = math.cos(a) * r, math.sin(a) * r
        kit.cylinder("bat", 0.025, length - 0.1, (0, y, z), paint, axis="X", vertices=6)
        for i in range(12):
            x = -1.6 + i * (3.2 / 11)
            # Tines point outward and trail back against the turn.
            ty, tz = math.cos(a - 0.35) * (r + 0.1), math.sin(a - 0.35) * (r + 0.1)
            kit.tube("tine", [(x, y, z), (x, ty, tz)], 0.008, steel, vertices=3)
    kit.merge()


# --------------------------------------------------------------------------- sprayer


def sprayer_tank():
    """The sprayer's tank on its frame with a filling lid, a gauge and a link to the hitch (the
    spinning pump is the scene's own part in front of it)."""
    paint = kit.material("paint", (0.8, 0.2, 0.15), 0.45)
    tank = kit.material("tank", WHITE, 0.35)
    dark = kit.material("frame", DARK, 0.6)
    steel = kit.material("steel", STEEL, 0.4, 0.6)
    kit.begin()
    kit.cylinder("tank", 0.75, 1.2, (0, 0, 1.25), tank, vertices=24, bevel=0.15)
    kit.cylinder("tank_band", 0.765, 0.08, (0, 0, 1.3), paint, vertices=24)
    kit.cylinder("lid", 0.18, 0.08, (0, -0.25, 1.88), paint, vertices=12)
    kit.cylinder("gauge", 0.03, 0.9, (0.55, -0.5, 1.25), kit.material("gauge", (0.3, 0.5, 0.8), 0.2), vertices=6)
    kit.cylinder("drain_valve", 0.05, 0.2, (0, 0.8, 0.75), steel, axis="Y", vertices=8)
    kit.box("valve_lever", (0.18, 0.03, 0.03), (0.06, 0.9, 0.75), steel)
    kit.box("frame_base", (1.5, 1.5, 0.12), (0, 0, 0.58), paint, bevel=0.02, segments=1)
    for sx in sides():
        for sy in (-1, 1):
            kit.box("post", (0.08, 0.08, 0.55), (sx * 0.68, sy * 0.68, 0.3), dark)
            kit.box("foot", (0.18, 0.18, 0.03), (sx * 0.68, sy * 0.68, 0.02), dark)
    kit.box("mast", (0.12, 0.12, 0.9), (0, -0.75, 0.95), paint, bevel=0.01, segments=1)
    for sx in sides():
        kit.tube("link", [(sx * 0.35, -0.75, 0.5), (sx * 0.35, -0.9, 0.5)], 0.03, dark, vertices=6)
        kit.tube("hose", [(sx * 0.2, 0.7, 0.7), (sx * 0.5, 0.8, 0.9)], 0.02, dark, vertices=5)
    kit.merge()


def spray_boom():
    """The spray boom unfolded, 10 m across: a lattice of two rails and braces, a centre frame,
    nozzles every half metre along a feed pipe."""
    paint = kit.material("paint", (0.8, 0.2, 0.15), 0.45)
    dark = kit.material("frame", DARK, 0.6)
    steel = kit.material("steel", STEEL, 0.4, 0.6)
    kit.begin()
    kit.box("centre_frame", (1.3, 0.2, 0.8), (0, 0, 1.0), paint, bevel=0.02, segments=1)
    for z in (0.95, 1.35):
        for sx in sides():
            kit.box("rail", (4.4, 0.06, 0.06), (sx * 2.85, 0, z), paint)
    for sx in sides():
        for k in range(8):
            x0 = 0.65 + k * 0.55
            kit.tube("brace", [(sx * x0, 0, 0.95), (sx * (x0 + 0.55), 0, 1.35)], 0.015, paint, vertices=4)
        kit.box("end_post", (0.05, 0.05, 0.5), (sx * 5.0, 0, 1.15), paint)
        kit.box("breakaway", (0.12, 0.12, 0.12), (sx * 3.2, 0, 1.15), dark)
        kit.box("end_guard", (0.05, 0.3, 0.05), (sx * 5.0, 0, 0.85), dark)
    kit.box("feed_pipe", (9.8, 0.03, 0.03), (0, 0.05, 0.88), steel)
    for i in range(20):
        x = -4.75 + i * 0.5
        kit.cylinder("nozzle", 0.025, 0.1, (x, 0.05, 0.8), dark, vertices=6)
        kit.cylinder("nozzle_tip", 0.018, 0.03, (x, 0.05, 0.735), kit.material("tip", (0.9, 0.6, 0.1), 0.4),
                     vertices=6)
    kit.merge()


# --------------------------------------------------------------------------- roof light and loads


def beacon():
    """An amber rotating roof light on a black base; origin at the base, where it sits on a roof."""
    dark = kit.material("frame", DARK, 0.6)
    amber = kit.material("light_amber", AMBER, 0.2)
    kit.begin()
    kit.cylinder("base", 0.1, 0.06, (0, 0, 0.03), dark, vertices=16)
    kit.cylinder("lens", 0.085, 0.16, (0, 0, 0.14), amber, vertices=16)
    kit.sphere("dome", 0.085, (0, 0, 0.22), amber, segments=16, rings=6)
    kit.box("mirror", (0.1, 0.01, 0.08), (0, 0, 0.14), kit.material("reflector", (0.85, 0.85, 0.8), 0.2, 0.9))
    kit.merge()


def sack():
    """A filled sack lying on its side with a tied neck; origin at its bottom."""
    cloth = kit.material("paint", SACK, 0.95)
    cord = kit.material("cord", (0.45, 0.35, 0.2), 0.9)
    kit.begin()
    o = kit.box("sack", (0.72, 0.52, 0.44), (0, -0.02, 0.22), cloth, bevel=0.14, segments=3)
    kit.cylinder("neck", 0.09, 0.14, (0, 0.27, 0.22), cloth, axis="Y", vertices=8, radius2=0.05)
    kit.cylinder("tie", 0.06, 0.03, (0, 0.27, 0.22), cord, axis="Y", vertices=8)
    kit.merge()
    return o


def crate():
    """A slatted wooden crate full of produce; origin at its bottom."""
    wood = kit.material("wood", WOOD, 0.85)
    produce = kit.material("paint", (0.85, 0.35, 0.15), 0.6)
    kit.begin()
    w, h, l = 0.85, 0.6, 0.75
    kit.box("base", (w, l, 0.04), (0, 0, 0.02), wood)
    for sx in sides():
        for k in range(3):
            kit.box("slat", (0.02, l, 0.12), (sx * (w / 2 - 0.01), 0, 0.1 + k * 0.19), wood)
        for sy in (-1, 1):
            kit.box("corner", (0.05, 0.05, h), (sx * (w / 2 - 0.025), sy * (l / 2 - 0.025), h / 2), wood)
    for sy in (-1, 1):
        for k in range(3):
            kit.box("end_slat", (w, 0.02, 0.12), (0, sy * (l / 2 - 0.01), 0.1 + k * 0.19), wood)
    for i in range(3):
        for j in range(3):
            kit.sphere("produce", 0.13, (-0.26 + i * 0.26, -0.22 + j * 0.22, h - 0.12 + ((i + j) % 2) * 0.03), produce,
                       segments=7, rings=4)
    kit.box("fill", (w - 0.06, l - 0.06, 0.4), (0, 0, 0.3), produce)
    kit.merge()


def water_tank():
    """A water tank lying along the trolley on two saddles, with a filler and a tap; origin at
    the bottom of the saddles."""
    tank = kit.material("paint", BLUE, 0.35)
    dark = kit.material("frame", DARK, 0.6)
    kit.begin()
    r, l = 0.75, 2.8
    kit.cylinder("shell", r, l, (0, 0, r + 0.05), tank, axis="Y", vertices=24, bevel=0.12)
    for y in (-0.9, 0.0, 0.9):
        kit.cylinder("hoop", r + 0.015, 0.06, (0, y, r + 0.05), dark, axis="Y", vertices=24)
    for y in (-0.9, 0.9):
        kit.box("saddle", (1.3, 0.14, 0.3), (0, y, 0.15), dark)
    kit.cylinder("filler", 0.15, 0.14, (0, -0.6, 2 * r + 0.1), dark, vertices=12)
    kit.cylinder("tap", 0.05, 0.25, (0, l / 2 + 0.1, 0.35), dark, axis="Y", vertices=8)
    kit.merge()


def grain_heap():
    """Loose grain heaped in a trolley or the combine's tank: a low, slightly lumpy mound on an
    oval base; origin at its base."""
    grain = kit.material("paint", GRAIN, 0.9)
    kit.begin()
    rings, segs = 5, 16
    verts = [(0.0, 0.0, 0.7)]
    for k in range(1, rings + 1):
        t = k / rings
        for s in range(segs):
            a = 2 * math.pi * s / segs
            lump = 0.04 * math.sin(3 * a + k) * (1 - t) if k < rings else 0.0
            verts.append((0.9 * t * math.cos(a), 1.35 * t * math.sin(a), 0.7 * (1 - t * t) ** 0.8 + lump))
    faces = [(0, 1 + s, 1 + (s + 1) % segs) for s in range(segs)]
    for k in range(rings - 1):
        a0, a1 = 1 + k * segs, 1 + (k + 1) * segs
        faces += [(a0 + s, a1 + s, a1 + (s + 1) % segs, a0 + (s + 1) % segs) for s in range(segs)]
    faces.append(tuple(1 + (rings - 1) * segs + s for s in range(segs - 1, -1, -1)))
    kit.mesh_object("heap", verts, faces, grain)
    kit.merge()


def flour_bag():
    """A flat, full flour bag with a printed band; origin at its bottom."""
    cloth = kit.material("paint", WHITE, 0.9)
    band = kit.material("print", (0.2, 0.35, 0.7), 0.8)
    kit.begin()
    kit.box("bag", (0.8, 1.0, 0.38), (0, 0, 0.19), cloth, bevel=0.1, segments=2)
    kit.box("band", (0.81, 0.18, 0.3), (0, 0.1, 0.19), band, bevel=0.05, segments=1)
    kit.box("seam", (0.6, 0.06, 0.04), (0, -0.47, 0.3), cloth)
    kit.merge()


MODELS = {
    "drawbar": drawbar,
    "trolley": trolley,
    "harrow": harrow,
    "plough": plough,
    "seeder": seeder,
    "seeder_folded": seeder_folded,
    "seeder_rotor": seeder_rotor,
    "mower": mower,
    "mower_disc": mower_disc,
    "combine_header": combine_header,
    "combine_reel": combine_reel,
    "sprayer_tank": sprayer_tank,
    "spray_boom": spray_boom,
    "beacon": beacon,
    "sack": sack,
    "crate": crate,
    "water_tank": water_tank,
    "grain_heap": grain_heap,
    "flour_bag": flour_bag,
}
