# SPDX-License-Identifier: GPL-3.0-or-later
"""The drivable vehicles: four tractors, each its own shape, and the combine harvester's body.

Sizes follow the vehicles the game drives (assets/scenes/vehicles_*.yaml): each model is at
its real size, so it stands where the vehicle's collider is, with the rear hitch and the front
attachment point where the game hangs its implements. Blender axes: front -Y, left +X.
"""

import math

import kit

TYRE = (0.07, 0.07, 0.075)
GLASS = (0.2, 0.27, 0.34)
DARK = (0.12, 0.12, 0.13)
STEEL = (0.42, 0.43, 0.45)
CHROME = (0.7, 0.71, 0.72)
HEAD = (0.95, 0.93, 0.8)
TAIL = (0.75, 0.06, 0.05)
AMBER = (0.95, 0.55, 0.05)
SEAT = (0.16, 0.16, 0.17)


class Mats:
    def __init__(self, paint, rim, roof=None):
        self.paint = kit.material("paint", paint, 0.35)
        self.tyre = kit.material("tyre", TYRE, 0.95)
        self.rim = kit.material("rim", rim, 0.45, 0.2)
        self.glass = kit.material("glass", GLASS, 0.08)
        self.dark = kit.material("frame", DARK, 0.6)
        self.steel = kit.material("steel", STEEL, 0.45, 0.6)
        self.chrome = kit.material("chrome", CHROME, 0.25, 0.9)
        self.head = kit.material("light_head", HEAD, 0.2)
        self.tail = kit.material("light_tail", TAIL, 0.3)
        self.amber = kit.material("light_amber", AMBER, 0.3)
        self.seat = kit.material("seat", SEAT, 0.8)
        self.roof = kit.material("roof", roof, 0.4) if roof else self.paint


def sides():
    return (1, -1)


def wheel_set(m, pos_front, pos_rear, rf, wf, rr, wr, seg_front=22, seg_rear=28, duals=None, rear_steer=False):
    """The four wheel nodes and the steering knuckles. pos_*: (x, y) of the left wheel's hub;
    duals: (x offset of the outer tyre) when the rear wheels are doubled (one node per side)."""
    xf, yf = pos_front
    xr, yr = pos_rear
    steer = "r" if rear_steer else "f"
    for sx, side in ((1, "l"), (-1, "r")):
        for axle, x, y, r, w, seg in (("f", xf, yf, rf, wf, seg_front), ("r", xr, yr, rr, wr, seg_rear)):
            hub = (sx * x, y, r)
            parent = None
            if axle == steer:
                parent = f"steer_{axle}{side}"
                with kit.group(parent, hub):
                    pass
            with kit.group(f"wheel_{axle}{side}", hub, parent=parent):
                kit.wheel(f"w{axle}{side}", r, w, hub, m.tyre, m.rim, m.steel, segments=seg, outward=sx)
                if axle == "r" and duals:
                    kit.wheel(f"w{axle}{side}2", r, w, (sx * (x + duals), y, r), m.tyre, m.rim, m.steel,
                              segments=seg, outward=sx)


def arc_guard(name, mat, x, y, z, r, width, a0=5, a1=175, thick=0.04, n=10, lip=0.0):
    """A mudguard: an arc over a wheel (centre y, z, radius r) from angle a0 (front) to a1
    (rear), degrees from the front horizontal."""
    prof = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        prof.append((-math.cos(a) * r, math.sin(a) * r))
    for i in range(n, -1, -1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        prof.append((-math.cos(a) * (r + thick), math.sin(a) * (r + thick)))
    o = kit.prism(name, prof, width, (x, y, z), mat, axis="X")
    return o


def lamp(m, loc, r=0.07, mat=None, facing="front"):
    y = -1 if facing == "front" else 1
    kit.cylinder("lamp_case", r * 1.25, 0.06, (loc[0], loc[1] - y * 0.02, loc[2]), m.dark, axis="Y", vertices=10)
    kit.cylinder("lamp", r, 0.05, (loc[0], loc[1] + y * 0.02, loc[2]), mat or m.head, axis="Y", vertices=10)


def box_lamp(m, loc, size, mat):
    kit.box("lamp_box", size, loc, mat, bevel=0.01, segments=1)


def exhaust(m, x, y, z0, z1, r=0.045, cap=True):
    kit.cylinder("exhaust", r, z1 - z0, (x, y, (z0 + z1) / 2), m.dark, vertices=10)
    kit.cylinder("exhaust_base", r * 1.5, 0.12, (x, y, z0 + 0.06), m.steel, vertices=10)
    if cap:
        kit.cylinder("exhaust_cap", r * 1.25, 0.05, (x, y - 0.02, z1 + 0.02), m.steel, vertices=10, rot=(-20, 0, 0))


def mirror(m, sx, x, y, z, reach=0.28):
    kit.tube("mirror_arm", [(sx * x, y, z), (sx * (x + reach), y - 0.05, z + 0.05)], 0.012, m.dark, vertices=6)
    kit.box("mirror", (0.03, 0.12, 0.2), (sx * (x + reach + 0.01), y - 0.05, z + 0.05), m.dark, bevel=0.01, segments=1)


def step(m, x, y, z, w=0.3):
    kit.box("step", (0.22, w, 0.03), (x, y, z), m.steel, bevel=0.008, segments=1)


def cab(m, x0, y0, y1, z0, z1, roof_h=0.12, roof_over=0.08, pillar=0.06, front_lean=0.0, glass_down=0.0,
        roof_mat=None, lights=2, door_frame=True):
    """A cab: glass body, corner pillars, a roof with overhang and work lights, on a floor at z0."""
    cw = x0 * 2
    h = z1 - z0
    kit.box("cab_glass", (cw - 0.02, y1 - y0 - 0.02, h + glass_down), (0, (y0 + y1) / 2, z0 + (h - glass_down) / 2),
            m.glass)
    for sx in sides():
        for yy in (y0, y1):
            kit.box("pillar", (pillar, pillar, h), (sx * (x0 - pillar / 2 + 0.01), yy + (pillar / 2 if yy == y0 else -pillar / 2),
                                                    z0 + h / 2), m.dark)
        if door_frame:
            mid = y0 + (y1 - y0) * 0.55
            kit.box("door_frame", (0.03, 0.04, h), (sx * (x0 + 0.005), mid, z0 + h / 2), m.dark)
            kit.box("handle", (0.03, 0.1, 0.02), (sx * (x0 + 0.02), mid - 0.12, z0 + h * 0.45), m.chrome)
        # A band under the glass, as a cab's lower frame.
        kit.box("cab_sill", (0.05, y1 - y0, 0.08), (sx * (x0 - 0.015), (y0 + y1) / 2, z0 + 0.04), m.dark)
    rm = roof_mat or m.paint
    kit.box("roof", (cw + 2 * roof_over, y1 - y0 + 2 * roof_over, roof_h), (0, (y0 + y1) / 2, z1 + roof_h / 2), rm,
            bevel=0.04, segments=2)
    for i in range(lights):
        lx = (i - (lights - 1) / 2) * (cw * 0.7 / max(1, lights - 1))
        box_lamp(m, (lx, y0 - roof_over + 0.01, z1 + roof_h * 0.4), (0.14, 0.04, 0.07), m.head)
    for sx in sides():
        box_lamp(m, (sx * (x0 - 0.05), y1 + roof_over - 0.01, z1 + roof_h * 0.4), (0.12, 0.04, 0.06), m.head)


def _octagon(x0, y0, y1, c):
    return [(x0, y0 + c), (x0 - c, y0), (-x0 + c, y0), (-x0, y0 + c), (-x0, y1 - c), (-x0 + c, y1), (x0 - c, y1),
            (x0, y1 - c)]


def glass_cab(m, x0, y0, y1, z0, z1, chamfer=0.2, lean=0.0, roof_h=0.16, roof_over=0.1, roof_mat=None, lights=4,
              pillar=0.035):
    """A modern cab that is nearly all glass: an eight-sided plan with cut corners, the front
    pane leaning forward at the top, slim pillars at every corner and a roof with a visor."""
    plan = _octagon(x0, y0, y1, chamfer)
    bottom = [(x, y, z0) for x, y in plan]
    top = [(x, y - (lean if y < (y0 + y1) / 2 else 0.0), z1) for x, y in plan]
    n = len(plan)
    faces = [tuple(range(n - 1, -1, -1)), tuple(range(n, 2 * n))]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    glass = kit.mesh_object("cab_glass", bottom + top, faces, m.glass)
    kit._fix_normals(glass)
    for b, t in zip(bottom, top):
        kit.tube("pillar", [b, t], pillar, m.dark, vertices=6)
    for i in range(n):
        kit.tube("cab_sill", [bottom[i], bottom[(i + 1) % n]], 0.04, m.dark, vertices=4)
    rplan = _octagon(x0 + roof_over, y0 - lean - roof_over, y1 + roof_over, chamfer)
    rm = roof_mat or m.paint
    kit.prism("roof", rplan, roof_h, (0, 0, z1 + roof_h / 2), rm, axis="Z", bevel=0.03)
    for i in range(lights):
        lx = (i - (lights - 1) / 2) * ((x0 - chamfer) * 1.6 / max(1, lights - 1))
        box_lamp(m, (lx, y0 - lean - roof_over + 0.01, z1 + roof_h * 0.45), (0.12, 0.04, 0.07), m.head)
    for sx in sides():
        box_lamp(m, (sx * (x0 - chamfer), y1 + roof_over - 0.01, z1 + roof_h * 0.45), (0.14, 0.04, 0.07), m.head)
        kit.box("handle", (0.03, 0.1, 0.02), (sx * (x0 + 0.02), (y0 + y1) / 2, z0 + (z1 - z0) * 0.45), m.chrome)


def grille(m, y, z0, z1, w, slats=5):
    kit.box("grille", (w, 0.03, z1 - z0), (0, y, (z0 + z1) / 2), m.dark)
    for i in range(slats):
        z = z0 + (z1 - z0) * (i + 0.5) / slats
        kit.box("slat", (w * 0.96, 0.02, 0.02), (0, y - 0.02, z), m.steel)


def front_weights(m, y, z0, w, n, slab=0.09, h=0.34):
    """Suitcase weights hung on a bracket at the nose."""
    kit.box("weight_bracket", (w + 0.06, 0.1, 0.12), (0, y + 0.04, z0 + 0.06), m.dark)
    for i in range(n):
        x = (i - (n - 1) / 2) * (w / n)
        kit.box("weight", (w / n - 0.012, slab * 2.4, h), (x, y - slab * 0.6, z0 + 0.12 + h / 2), m.dark, bevel=0.02,
                segments=1)
        kit.box("weight_handle", (0.02, 0.05, 0.08), (x, y - slab * 1.9, z0 + 0.12 + h * 0.8), m.steel)


def rear_hitch(m, y, z, arms_x=0.35):
    """The drawbar jaw at the rear hitch point and the three-point links above it."""
    kit.box("hitch_jaw", (0.16, 0.2, 0.12), (0, y - 0.08, z), m.dark, bevel=0.015, segments=1)
    kit.cylinder("hitch_pin", 0.025, 0.2, (0, y - 0.02, z + 0.02), m.steel, vertices=8)
    for sx in sides():
        kit.tube("lower_link", [(sx * arms_x * 0.6, y - 0.35, z + 0.1), (sx * arms_x, y + 0.05, z + 0.05)], 0.03,
                 m.dark, vertices=6)
    kit.tube("top_link", [(0, y - 0.35, z + 0.55), (0, y, z + 0.45)], 0.03, m.dark, vertices=6)
    # The power take-off stub under its guard, between the links.
    kit.cylinder("pto", 0.035, 0.38, (0, y - 0.41, z + 0.22), m.steel, axis="Y", vertices=8)
    kit.box("pto_guard", (0.22, 0.12, 0.03), (0, y - 0.32, z + 0.3), m.paint, bevel=0.01, segments=1)


def tail_lights(m, x, y, z):
    for sx in sides():
        box_lamp(m, (sx * x, y, z), (0.1, 0.03, 0.06), m.tail)
        box_lamp(m, (sx * x, y, z + 0.07), (0.1, 0.03, 0.05), m.amber)


def bonnet(m, y_front, y_back, z0, top_back, top_front, width, nose=0.18, bevel=0.05, segments=2):
    """An engine bonnet from its side profile (front lower or higher than the back)."""
    prof = [(y_front, z0), (y_back, z0), (y_back, top_back), (y_front + nose, top_front),
            (y_front, top_front - nose * 0.8)]
    o = kit.prism("bonnet", prof, width, (0, 0, 0), m.paint, axis="X", bevel=bevel)
    o.modifiers["bevel"].segments = segments
    return o


def seat(m, y, z, w=0.46):
    kit.box("seat", (w, 0.45, 0.1), (0, y, z), m.seat, bevel=0.03, segments=1)
    kit.box("seat_back", (w, 0.1, 0.5), (0, y + 0.22, z + 0.28), m.seat, bevel=0.03, segments=1)


def steering_wheel(m, y, z, tilt=35):
    kit.cylinder("steering_column", 0.03, 0.45, (0, y + 0.12, z - 0.2), m.dark, vertices=8, rot=(tilt, 0, 0))
    kit.cylinder("steering_wheel", 0.18, 0.04, (0, y, z), m.dark, vertices=14, rot=(tilt, 0, 0))


# --------------------------------------------------------------------------- the tractors


def tractor_compact():
    """A small utility tractor: low bonnet, open seat under a roll frame with a sunshade."""
    m = Mats((0.85, 0.2, 0.15), (0.9, 0.88, 0.82))
    kit.begin()
    rr, rf = 0.62, 0.36
    yr, yf = 0.8, -1.3
    wheel_set(m, (0.7, yf), (0.86, yr), rf, 0.22, rr, 0.34, seg_front=20, seg_rear=26)
    # Frame, engine and transmission.
    kit.box("frame", (0.5, 2.3, 0.22), (0, -0.55, 0.48), m.dark, bevel=0.02, segments=1)
    kit.box("front_axle", (1.3, 0.14, 0.12), (0, yf, rf), m.dark, bevel=0.02, segments=1)
    kit.box("engine", (0.56, 1.1, 0.35), (0, -0.85, 0.62), m.steel, bevel=0.03, segments=1)
    kit.box("transmission", (0.62, 1.2, 0.45), (0, 0.6, 0.66), m.dark, bevel=0.04)
    kit.cylinder("rear_axle", 0.1, 1.45, (0, yr, rr), m.dark, axis="X", vertices=10)
    bonnet(m, -1.88, -0.22, 0.55, 1.14, 1.08, 0.78, nose=0.2)
    grille(m, -1.895, 0.62, 0.98, 0.62, slats=4)
    for sx in sides():
        lamp(m, (sx * 0.24, -1.91, 0.87), 0.055)
    kit.box("dash", (0.6, 0.3, 0.35), (0, -0.12, 1.05), m.paint, bevel=0.04)
    steering_wheel(m, 0.05, 1.42)
    kit.box("platform", (1.12, 0.95, 0.05), (0, 0.3, 0.92), m.dark)
    seat(m, 0.72, 1.2)
    kit.box("seat_base", (0.4, 0.4, 0.22), (0, 0.72, 1.04), m.paint, bevel=0.03)
    # Rear mudguards with a flat deck each side of the seat.
    for sx in sides():
        arc_guard("mudguard", m.paint, sx * 0.86, yr, rr, rr + 0.07, 0.42, a0=15, a1=165, n=10)
        kit.box("fender_deck", (0.3, 0.8, 0.04), (sx * 0.55, yr, 1.14), m.paint)
        step(m, sx * 0.6, -0.1, 0.42)
        kit.box("step_hanger", (0.03, 0.03, 0.5), (sx * 0.6, -0.1, 0.68), m.dark)
    tail_lights(m, 0.86, yr + 0.66, 1.02)
    # The roll frame behind the seat with its sunshade.
    for sx in sides():
        kit.box("rops_post", (0.07, 0.07, 1.4), (sx * 0.62, 1.12, 1.62), m.dark, bevel=0.015, segments=1)
        mirror(m, sx, 0.64, 1.08, 1.9, reach=0.22)
        box_lamp(m, (sx * 0.5, 1.15, 2.2), (0.08, 0.05, 0.06), m.head)
    kit.box("rops_bar", (1.31, 0.07, 0.07), (0, 1.12, 2.3), m.dark, bevel=0.015, segments=1)
    kit.box("sunshade", (1.2, 1.3, 0.05), (0, 0.62, 2.37), m.roof, bevel=0.02, segments=1)
    for sx in sides():
        kit.box("sunshade_strut", (0.04, 0.6, 0.04), (sx * 0.56, 0.75, 2.33), m.dark)
    exhaust(m, -0.25, -1.2, 1.1, 1.75, r=0.035)
    kit.box("front_weight", (0.7, 0.1, 0.22), (0, -1.94, 0.6), m.dark, bevel=0.02, segments=1)
    rear_hitch(m, 1.6, 0.52, 0.3)
    kit.merge()


def tractor_farm():
    """The classic mid tractor: rounded bonnet, a square cab over the rear axle."""
    m = Mats((0.2, 0.55, 0.22), (0.92, 0.75, 0.12), roof=(0.9, 0.9, 0.86))
    kit.begin()
    rr, rf = 0.8, 0.5
    yr, yf = 0.85, -1.55
    wheel_set(m, (0.82, yf), (0.97, yr), rf, 0.28, rr, 0.44)
    kit.box("frame", (0.56, 2.6, 0.26), (0, -0.7, 0.62), m.dark, bevel=0.02, segments=1)
    kit.box("front_axle", (1.5, 0.16, 0.14), (0, yf, rf), m.dark, bevel=0.02, segments=1)
    kit.box("engine", (0.62, 1.4, 0.4), (0, -1.0, 0.8), m.steel, bevel=0.03, segments=1)
    kit.box("transmission", (0.7, 1.3, 0.6), (0, 0.55, 0.85), m.dark, bevel=0.04)
    kit.cylinder("rear_axle", 0.12, 1.6, (0, yr, rr), m.dark, axis="X", vertices=10)
    bonnet(m, -2.08, -0.12, 0.72, 1.58, 1.48, 0.9, nose=0.25, bevel=0.16, segments=3)
    kit.box("fuel_tank", (0.32, 0.7, 0.4), (0.42, -0.45, 0.95), m.dark, bevel=0.08, segments=2)
    kit.cylinder("fuel_cap", 0.05, 0.05, (0.42, -0.6, 1.17), m.chrome, vertices=8)
    grille(m, -2.095, 0.8, 1.3, 0.72, slats=5)
    for sx in sides():
        lamp(m, (sx * 0.3, -2.1, 1.38), 0.06)
        box_lamp(m, (sx * 0.72, -0.15, 1.52), (0.08, 0.06, 0.06), m.amber)
    kit.box("cab_floor", (1.5, 1.5, 0.12), (0, 0.62, 1.38), m.dark, bevel=0.02, segments=1)
    cab(m, 0.72, -0.1, 1.35, 1.44, 2.72, roof_h=0.14, roof_over=0.08, roof_mat=m.roof, lights=2)
    for sx in sides():
        arc_guard("mudguard", m.paint, sx * 0.97, yr, rr, rr + 0.08, 0.54, a0=10, a1=170, n=10)
        mirror(m, sx, 0.72, -0.05, 2.45, reach=0.3)
        for i, z in enumerate((0.62, 0.95, 1.25)):
            step(m, sx * 0.62, -0.12, z, w=0.28)
        kit.box("step_hanger", (0.03, 0.03, 0.8), (sx * 0.73, -0.12, 0.98), m.dark)
    tail_lights(m, 0.97, yr + 0.86, 1.3)
    exhaust(m, -0.5, -0.35, 1.5, 3.0, r=0.05)
    front_weights(m, -2.12, 0.55, 0.7, 5, h=0.3)
    rear_hitch(m, 1.76, 0.55, 0.35)
    kit.merge()


def tractor_heavy():
    """A big tractor: a long square bonnet, a tall cab and dual rear wheels."""
    m = Mats((0.15, 0.35, 0.75), (0.78, 0.78, 0.76), roof=(0.2, 0.21, 0.23))
    kit.begin()
    rr, rf = 0.86, 0.56
    yr, yf = 0.95, -1.75
    wheel_set(m, (0.92, yf), (0.66, yr), rf, 0.34, rr, 0.42, duals=0.48, seg_rear=28)
    kit.box("frame", (0.62, 3.0, 0.3), (0, -0.85, 0.7), m.dark, bevel=0.02, segments=1)
    kit.box("front_axle", (1.6, 0.18, 0.16), (0, yf, rf), m.dark, bevel=0.02, segments=1)
    kit.box("engine", (0.7, 1.7, 0.45), (0, -1.15, 0.88), m.steel, bevel=0.03, segments=1)
    kit.box("transmission", (0.62, 1.5, 0.7), (0, 0.7, 0.95), m.dark, bevel=0.04)
    kit.cylinder("rear_axle", 0.13, 2.0, (0, yr, rr), m.dark, axis="X", vertices=10)
    bonnet(m, -2.3, -0.05, 0.82, 1.78, 1.74, 1.0, nose=0.12, bevel=0.06)
    grille(m, -2.315, 0.9, 1.6, 0.86, slats=7)
    for sx in sides():
        box_lamp(m, (sx * 0.36, -2.32, 1.46), (0.16, 0.04, 0.1), m.head)
        kit.box("bonnet_vent", (0.02, 0.7, 0.3), (sx * 0.505, -1.2, 1.35), m.dark)
    kit.box("cab_floor", (1.7, 1.7, 0.14), (0, 0.75, 1.62), m.dark, bevel=0.02, segments=1)
    cab(m, 0.8, 0.0, 1.5, 1.69, 2.98, roof_h=0.14, roof_over=0.1, roof_mat=m.roof, lights=4)
    kit.box("visor", (1.7, 0.3, 0.04), (0, -0.22, 3.0), m.roof, rot=(-12, 0, 0))
    for sx in sides():
        kit.box("bonnet_band", (0.02, 2.1, 0.08), (sx * 0.505, -1.2, 1.62), m.dark)
        box_lamp(m, (sx * 0.5, 1.62, 2.3), (0.12, 0.04, 0.22), m.tail)
    for sx in sides():
        # One wide mudguard over both tyres of a side.
        arc_guard("mudguard", m.paint, sx * 0.9, yr, rr, rr + 0.08, 1.0, a0=20, a1=160, n=10)
        mirror(m, sx, 0.8, 0.05, 2.7, reach=0.38)
    for i, z in enumerate((0.5, 0.85, 1.2, 1.52)):
        step(m, 0.45 + 0.02 * i, -0.15, z, w=0.3)
    kit.tube("handrail", [(0.56, -0.15, 1.0), (0.56, -0.2, 2.2)], 0.02, m.chrome, vertices=6)
    kit.box("fuel_tank", (0.36, 0.9, 0.5), (-0.5, -0.45, 1.05), m.paint, bevel=0.08, segments=2)
    kit.cylinder("fuel_cap", 0.06, 0.05, (-0.5, -0.65, 1.32), m.chrome, vertices=8)
    tail_lights(m, 0.6, yr + 0.82, 1.6)
    exhaust(m, -0.42, -0.55, 1.7, 3.25, r=0.075)
    kit.cylinder("air_intake", 0.1, 0.6, (0.42, -0.55, 2.0), m.dark, vertices=12)
    kit.cylinder("precleaner", 0.14, 0.14, (0.42, -0.55, 2.36), m.steel, vertices=12)
    front_weights(m, -2.34, 0.62, 0.9, 8, h=0.36)
    rear_hitch(m, 1.92, 0.55, 0.4)
    kit.merge()


def tractor_power():
    """A modern high-horsepower tractor: a big all-glass cab, a sloping bonnet, four big wheels
    of one size and a front weight block."""
    m = Mats((0.95, 0.45, 0.1), (0.22, 0.22, 0.24), roof=(0.18, 0.18, 0.2))
    kit.begin()
    r = 0.8
    yr, yf = 1.15, -1.75
    wheel_set(m, (1.02, yf), (1.04, yr), r, 0.5, r, 0.54, seg_front=28, seg_rear=28)
    kit.box("frame", (0.7, 3.3, 0.34), (0, -0.75, 0.82), m.dark, bevel=0.02, segments=1)
    kit.box("front_axle", (1.6, 0.2, 0.2), (0, yf, r), m.dark, bevel=0.02, segments=1)
    kit.box("transmission", (0.72, 1.6, 0.75), (0, 0.7, 1.05), m.dark, bevel=0.04)
    kit.cylinder("rear_axle", 0.14, 1.6, (0, yr, r), m.dark, axis="X", vertices=10)
    bonnet(m, -2.42, -0.35, 0.95, 1.9, 1.55, 1.02, nose=0.45, bevel=0.1, segments=2)
    kit.box("bonnet_stripe", (0.34, 1.2, 0.03), (0, -1.2, 1.735), m.dark, rot=(12, 0, 0))
    kit.box("fuel_tank", (0.34, 1.0, 0.5), (0.55, -0.9, 1.05), m.paint, bevel=0.08, segments=2)
    grille(m, -2.43, 1.0, 1.36, 0.8, slats=4)
    for sx in sides():
        box_lamp(m, (sx * 0.38, -2.3, 1.6), (0.22, 0.05, 0.06), m.head)
        box_lamp(m, (sx * 0.5, -2.05, 1.58), (0.05, 0.3, 0.06), m.head)
    kit.box("cab_floor", (1.8, 1.9, 0.14), (0, 0.6, 1.72), m.dark, bevel=0.02, segments=1)
    glass_cab(m, 0.9, -0.3, 1.55, 1.79, 3.18, chamfer=0.28, lean=0.14, roof_h=0.17, roof_over=0.1, roof_mat=m.roof,
              lights=6)
    kit.prism("roof_cap", _octagon(0.8, -0.4, 1.45, 0.25), 0.06, (0, 0, 3.38), m.paint, axis="Z", bevel=0.02)
    for sx in sides():
        arc_guard("mudguard", m.paint, sx * 1.04, yr, r, r + 0.07, 0.62, a0=25, a1=150, n=10)
        mirror(m, sx, 0.88, -0.3, 2.85, reach=0.42)
    # Front mudguards ride on the steering knuckles, so they turn with the wheels.
    for sx, side in ((1, "l"), (-1, "r")):
        hub = (sx * 1.02, yf, r)
        with kit.group(f"fender_f{side}", hub, parent=f"steer_f{side}"):
            arc_guard("front_guard", m.paint, sx * 1.02, yf, r, r + 0.08, 0.58, a0=35, a1=135, n=8)
            kit.box("guard_arm", (0.3, 0.06, 0.06), (sx * 0.78, yf, r + 0.5), m.dark)
    for i, z in enumerate((0.45, 0.8, 1.15, 1.5)):
        step(m, 0.6, -0.42, z, w=0.32)
    kit.tube("handrail", [(0.66, -0.5, 1.2), (0.66, -0.45, 2.5)], 0.02, m.chrome, vertices=6)
    tail_lights(m, 0.72, yr + 0.72, 1.55)
    exhaust(m, -0.8, -0.28, 1.8, 3.3, r=0.07)
    # The front weight block with its tow eye.
    kit.box("weight_block", (1.0, 0.32, 0.6), (0, -2.32, 0.98), m.dark, bevel=0.06)
    kit.box("weight_face", (0.85, 0.04, 0.4), (0, -2.48, 0.98), m.paint, bevel=0.02, segments=1)
    rear_hitch(m, 2.08, 0.6, 0.42)
    kit.merge()


# --------------------------------------------------------------------------- the combine


def harvester():
    """A combine harvester's body without its header: cab up front, grain tank behind it with
    an unloading auger on the right, big front drive wheels, small steered rear wheels."""
    m = Mats((0.95, 0.78, 0.1), (0.85, 0.85, 0.8), roof=(0.92, 0.92, 0.9))
    kit.begin()
    rf, rr = 0.85, 0.5
    yf, yr = -1.1, 2.1
    wheel_set(m, (1.22, yf), (1.15, yr), rf, 0.6, rr, 0.4, seg_front=28, seg_rear=22, rear_steer=True)
    # Main body: the threshing housing.
    kit.box("body", (1.8, 3.4, 1.8), (0, 0.9, 1.75), m.paint, bevel=0.08)
    kit.box("body_low", (1.4, 3.0, 0.5), (0, 0.9, 0.75), m.dark, bevel=0.03)
    kit.box("front_axle", (2.0, 0.3, 0.3), (0, yf, rf), m.dark, bevel=0.03)
    kit.box("rear_axle", (1.8, 0.2, 0.2), (0, yr, rr + 0.1), m.dark, bevel=0.02, segments=1)
    for sx in sides():
        kit.box("side_panel", (0.02, 2.6, 1.2), (sx * 0.91, 1.1, 1.8), m.dark)
        arc_guard("mudguard", m.paint, sx * 1.22, yf, rf, rf + 0.08, 0.7, a0=20, a1=100, n=8)
    # The feeder house sloping down to where the header hangs.
    kit.prism("feeder", [(-2.45, 0.55), (-1.0, 0.9), (-1.0, 1.75), (-2.45, 1.3)], 1.1, (0, 0, 0), m.paint,
              axis="X", bevel=0.03)
    kit.box("feeder_face", (1.15, 0.05, 0.7), (0, -2.45, 0.95), m.dark)
    # Cab on a platform above the feeder.
    kit.box("cab_base", (1.6, 1.5, 0.3), (0, -1.15, 2.0), m.paint, bevel=0.04)
    glass_cab(m, 0.8, -1.75, -0.4, 2.15, 3.38, chamfer=0.15, lean=0.3, roof_h=0.16, roof_over=0.1, roof_mat=m.roof,
              lights=4)
    kit.box("platform", (0.5, 1.2, 0.05), (0.95, -1.1, 2.1), m.steel)
    kit.tube("rail", [(1.2, -1.7, 2.1), (1.2, -1.7, 2.6), (1.2, -0.5, 2.6), (1.2, -0.5, 2.1)], 0.02, m.chrome,
             vertices=6)
    for i, z in enumerate((0.55, 0.9, 1.25, 1.6, 1.95)):
        step(m, 0.95, -1.72 + i * 0.07, z, w=0.3)
    for sx in sides():
        mirror(m, sx, 0.78, -1.85, 3.0, reach=0.45)
        box_lamp(m, (sx * 0.45, -1.98, 2.0), (0.2, 0.04, 0.1), m.head)
    # The grain tank: open at the top so the heap in it shows.
    kit.prism("tank_lower", [(-0.2, 2.6), (2.3, 2.6), (2.4, 2.7), (-0.3, 2.7)], 2.0, (0, 0, 0), m.paint, axis="X")
    for sx in sides():
        kit.box("tank_wall", (0.06, 2.7, 0.62), (sx * 1.0, 1.05, 3.0), m.paint, bevel=0.02, segments=1)
    kit.box("tank_wall_f", (2.06, 0.06, 0.62), (0, -0.3, 3.0), m.paint, bevel=0.02, segments=1)
    kit.box("tank_wall_r", (2.06, 0.06, 0.62), (0, 2.4, 3.0), m.paint, bevel=0.02, segments=1)
    kit.box("tank_floor", (1.94, 2.64, 0.05), (0, 1.05, 2.95), m.dark)
    # Tank extensions, flared out along the top of both side walls.
    for sx in sides():
        kit.box("tank_flap", (0.5, 2.7, 0.04), (sx * 1.2, 1.05, 3.45), m.paint, rot=(0, -sx * 35, 0))
    # The straw chopper and its spreader discs under the back.
    kit.box("chopper", (1.5, 0.35, 0.45), (0, 2.62, 1.05), m.dark, bevel=0.04, segments=1)
    for sx in sides():
        kit.cylinder("spreader", 0.25, 0.04, (sx * 0.38, 2.55, 0.8), m.steel, vertices=12)
        kit.box("stripe", (0.02, 3.0, 0.12), (sx * 0.92, 0.9, 2.45), m.dark)
    kit.tube("ladder_rail", [(1.08, -1.72, 0.5), (1.08, -1.45, 2.1)], 0.02, m.steel, vertices=5)
    # Engine bay and radiator at the back.
    kit.box("engine_hood", (1.7, 0.9, 0.5), (0, 2.2, 2.75), m.paint, bevel=0.05)
    kit.box("radiator", (0.03, 0.8, 0.6), (-0.91, 2.05, 2.2), m.dark)
    grille(m, 2.62, 1.0, 2.2, 1.4, slats=6)
    exhaust(m, 0.6, 2.3, 3.0, 3.7, r=0.07)
    tail_lights(m, 0.75, 2.63, 1.2)
    # The unloading auger swung out to the right, rising to its spout; it spins as it unloads.
    with kit.group("auger", (-0.95, 1.5, 2.85)):
        kit.cylinder("auger_root", 0.2, 0.3, (-0.95, 1.5, 2.85), m.dark, vertices=12)
        kit.tube("auger_tube", [(-0.95, 1.5, 2.85), (-2.7, 1.5, 3.48)], 0.15, m.paint, vertices=12)
        kit.cylinder("auger_spout", 0.17, 0.4, (-2.75, 1.5, 3.3), m.dark, vertices=12)
    kit.merge()


MODELS = {
    "tractor_compact": tractor_compact,
    "tractor_farm": tractor_farm,
    "tractor_heavy": tractor_heavy,
    "tractor_power": tractor_power,
    "harvester": harvester,
}
