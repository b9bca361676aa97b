# SPDX-License-Identifier: GPL-3.0-or-later
"""Buildings, props, nature and traffic of the levels.

Sizes follow what the scenes expect of each name (docs/models.md, "Buildings and props").
Blender axes as in kit.py: front -Y, left +X, Z up, metres, origin on the ground in the middle
(coin and wheel centred). A material named paint* is what a scene colour repaints.
"""

import math

from world_kit import Mesh, mat, rng, tyre, v_add, wheel_nodes

# Surfaces shared by several models (each model gets its own copy of the material).
WHITE_TRIM = (0.92, 0.9, 0.85)
GLASS = (0.16, 0.2, 0.26)
CONCRETE = (0.56, 0.56, 0.54)
DARK = (0.07, 0.065, 0.06)
RUBBER = (0.07, 0.07, 0.07)
STEEL = (0.55, 0.57, 0.6)
BARK = (0.36, 0.25, 0.16)
TIMBER = (0.5, 0.35, 0.2)


def glass():
    return mat("glass", GLASS, 0.12)


def window(m, centre, w, h, facing, frame, pane, mullion=True, sill=None):
    """A framed window on a wall; facing is the wall's outward axis ('-y', '+y', '-x', '+x')."""
    cx, cy, cz = centre
    t = 0.07

    # pane first, then the frame proud of it
    if facing in ("-y", "+y"):
        s = -1 if facing == "-y" else 1
        m.box((w, 0.04, h), (cx, cy + s * 0.02, cz), pane)
        for dz in (-h / 2, h / 2):
            m.box((w + 2 * t, 0.08, t), (cx, cy + s * 0.04, cz + dz), frame)
        for du in (-w / 2, w / 2):
            m.box((t, 0.08, h), (cx + du, cy + s * 0.04, cz), frame)
        if mullion:
            m.box((0.04, 0.07, h), (cx, cy + s * 0.04, cz), frame)
            m.box((w, 0.07, 0.04), (cx, cy + s * 0.04, cz + h * 0.1), frame)
        if sill is not None:
            m.box((w + 0.25, 0.14, 0.06), (cx, cy + s * 0.08, cz - h / 2 - 0.05), sill)
    else:
        s = -1 if facing == "-x" else 1
        m.box((0.04, w, h), (cx + s * 0.02, cy, cz), pane)
        for dz in (-h / 2, h / 2):
            m.box((0.08, w + 2 * t, t), (cx + s * 0.04, cy, cz + dz), frame)
        for du in (-w / 2, w / 2):
            m.box((0.08, t, h), (cx + s * 0.04, cy + du, cz), frame)
        if mullion:
            m.box((0.07, 0.04, h), (cx + s * 0.04, cy, cz), frame)
            m.box((0.07, w, 0.04), (cx + s * 0.04, cy, cz + h * 0.1), frame)
        if sill is not None:
            m.box((0.14, w + 0.25, 0.06), (cx + s * 0.08, cy, cz - h / 2 - 0.05), sill)


def barge_boards(m, roof_line, y, board, depth=0.08, height=0.24):
    """Boards along the roof's edge on a gable end."""
    for (u0, z0), (u1, z1) in zip(roof_line, roof_line[1:]):
        m.beam((u0, y, z0 + 0.02), (u1, y, z1 + 0.02), depth, height, board, up=(0, 0, 1))


# --- buildings -------------------------------------------------------------------------


def barn_door(m, y, s, walls, trim, dark):
    """Big double doors on a gable end (y = the wall, s = -1 front, +1 back)."""
    w, h = 3.6, 3.5
    m.box((w, 0.05, h), (0, y + s * 0.01, 0.3 + h / 2), dark)
    for x in (-w / 4, w / 4):
        m.box((w / 2 - 0.06, 0.08, h - 0.1), (x, y + s * 0.05, 0.3 + h / 2), walls)
        x0, x1 = x - w / 4 + 0.1, x + w / 4 - 0.1
        z0, z1 = 0.45, 0.3 + h - 0.15
        yy = y + s * 0.1
        m.beam((x0, yy, z0), (x1, yy, z1), 0.16, 0.05, trim, up=(0, s, 0))
        m.beam((x0, yy, z1), (x1, yy, z0), 0.16, 0.05, trim, up=(0, s, 0))
        m.box((w / 2 - 0.1, 0.06, 0.16), (x, yy, (z0 + z1) / 2), trim)
    # frame round the opening and the sliding track over it
    m.box((w + 0.3, 0.12, 0.2), (0, y + s * 0.06, 0.3 + h + 0.1), trim)
    for x in (-w / 2 - 0.08, w / 2 + 0.08):
        m.box((0.16, 0.12, h), (x, y + s * 0.06, 0.3 + h / 2), trim)
    m.box((w * 2 + 0.4, 0.1, 0.1), (0, y + s * 0.14, 0.3 + h + 0.28), dark)


def barn():
    walls = mat("paint_walls", (0.62, 0.15, 0.1), 0.85)
    roof = mat("roof_metal", (0.3, 0.31, 0.33), 0.45, 0.3)
    trim = mat("trim", WHITE_TRIM, 0.6)
    base = mat("concrete", CONCRETE, 0.95)
    dark = mat("opening", DARK, 1.0)
    pane = glass()
    m = Mesh("barn")
    W, L, eave = 4.0, 5.0, 4.3
    knee, ridge = (2.75, 6.05), 6.9
    m.box((2 * W + 0.2, 2 * L + 0.2, 0.3), (0, 0, 0.15), base)
    m.prism([(-W, 0.3), (W, 0.3), (W, eave), knee, (0, ridge), (-knee[0], knee[1]), (-W, eave)], -L, L, walls)
    # gambrel roof, overhanging the walls
    slope = (knee[1] - eave) / (W - knee[0])
    ov = 0.3
    line = [(-W - ov, eave - slope * ov), (-knee[0], knee[1]), (0, ridge), (knee[0], knee[1]), (W + ov, eave - slope * ov)]
    m.thick_line(line, 0.14, -L - 0.35, L + 0.35, roof)
    # roof ribs read as corrugated metal from the chase camera
    for i in range(9):
        y = -L + 0.6 + i * (2 * L - 1.2) / 8
        for (u0, z0), (u1, z1) in zip(line, line[1:]):
            m.beam((u0, y, z0 + 0.16), (u1, y, z1 + 0.16), 0.06, 0.04, roof)
    # a louvred vent on the ridge, which tells a barn from a shed at a distance
    top = ridge + 0.1
    m.box((0.8, 0.8, 0.5), (0, 0, top + 0.15), walls)
    for k in range(3):
        m.box((0.84, 0.84, 0.035), (0, 0, top + 0.08 + k * 0.1), trim)
    c = 0.55
    eaves = [(-c, -c), (c, -c), (c, c), (-c, c)]
    for (x0, y0), (x1, y1) in zip(eaves, eaves[1:] + eaves[:1]):
        m.slab([(x0, y0, top + 0.38), (x1, y1, top + 0.38), (0, 0, top + 0.64)], 0.04, roof)
    for s in (-1, 1):
        barge_boards(m, [(u, z + 0.1) for u, z in line], s * (L + 0.36), trim)
        barn_door(m, s * L, s, walls, trim, dark)
        # corner boards
        for x in (-W, W):
            m.box((0.22, 0.22, eave - 0.3), (x, s * L, 0.3 + (eave - 0.3) / 2), trim)
        # hay loft door in the gable with its hoist beam
        y = s * L
        m.box((1.5, 0.06, 1.3), (0, y + s * 0.03, 5.15), dark)
        m.box((1.3, 0.1, 1.1), (0, y + s * 0.06, 5.15), walls)
        m.beam((-0.6, y + s * 0.12, 4.65), (0.6, y + s * 0.12, 5.65), 0.12, 0.04, trim, up=(0, s, 0))
        m.beam((-0.6, y + s * 0.12, 5.65), (0.6, y + s * 0.12, 4.65), 0.12, 0.04, trim, up=(0, s, 0))
        for x in (-0.75, 0.75):
            m.box((0.12, 0.12, 1.45), (x, y + s * 0.08, 5.15), trim)
        m.box((1.62, 0.12, 0.12), (0, y + s * 0.08, 5.86), trim)
        m.box((1.62, 0.12, 0.12), (0, y + s * 0.08, 4.45), trim)
        m.box((0.18, 0.55, 0.18), (0, y + s * 0.05, 6.45), trim)
        # side windows and battens on the long walls
        x = s * W
        face = "-x" if s < 0 else "+x"
        for y in (-3.0, 0.0, 3.0):
            window(m, (x, y, 2.7), 1.0, 0.8, face, trim, pane)
        for y in (-4.3, -2.05, -1.0, 1.0, 2.05, 4.3):
            m.box((0.06, 0.1, eave - 0.4), (x + s * 0.03, y, 0.35 + (eave - 0.4) / 2), walls)
        m.box((0.1, 2 * L, 0.14), (x + s * 0.04, 0, eave - 0.05), trim)
    m.emit()


def house():
    walls = mat("paint_walls", (0.92, 0.86, 0.7), 0.9)
    roof = mat("roof_tiles", (0.6, 0.22, 0.15), 0.8)
    trim = mat("trim", WHITE_TRIM, 0.6)
    wood = mat("door_wood", (0.42, 0.26, 0.14), 0.7)
    stone = mat("stone", (0.5, 0.49, 0.47), 0.95)
    brick = mat("brick", (0.55, 0.26, 0.18), 0.9)
    shutter = mat("shutters", (0.25, 0.4, 0.3), 0.7)
    flowers = mat("flowers", (0.85, 0.2, 0.25), 0.8)
    leaves = mat("flower_leaves", (0.25, 0.5, 0.2), 0.9)
    fl = rng("house")
    pane = glass()
    m = Mesh("house")
    W, L, eave, ridge = 3.0, 3.5, 3.0, 4.65
    m.box((2 * W + 0.16, 2 * L + 0.16, 0.32), (0, 0, 0.16), stone)
    m.prism([(-W, 0.32), (W, 0.32), (W, eave), (0, ridge), (-W, eave)], -L, L, walls)
    slope = (ridge - eave) / W
    ov = 0.32
    line = [(-W - ov, eave - slope * ov), (0, ridge), (W + ov, eave - slope * ov)]
    m.thick_line(line, 0.16, -L - 0.3, L + 0.3, roof)
    # rows of tiles
    for side in (-1, 1):
        for k in range(1, 6):
            t = k / 6.0
            u = side * (W + ov) * (1 - t)
            z = (eave - slope * ov) + (ridge - eave + slope * ov) * t + 0.17
            m.beam((u, -L - 0.3, z), (u, L + 0.3, z), 0.05, 0.05, roof, up=(side * slope, 0, 1))
    m.beam((0, -L - 0.32, ridge + 0.2), (0, L + 0.32, ridge + 0.2), 0.22, 0.12, roof)
    # chimney on the ridge, with its cap
    m.box((0.62, 0.62, 1.6), (1.1, 1.4, 4.4), brick)
    m.box((0.78, 0.78, 0.1), (1.1, 1.4, 5.2), stone)
    m.box((0.3, 0.3, 0.1), (1.1, 1.4, 5.3), brick)
    for s in (-1, 1):
        y = s * L
        barge_boards(m, [(u, z + 0.12) for u, z in line], s * (L + 0.31), trim)
        for x in (-W, W):
            m.box((0.16, 0.16, eave - 0.32), (x, y, 0.32 + (eave - 0.32) / 2), trim)
        # attic window in the gable
        window(m, (0, y, 3.65), 0.7, 0.6, "-y" if s < 0 else "+y", trim, pane)
    # front door with frame, step and a little porch roof
    y = -L
    m.box((1.0, 0.08, 2.05), (0, y - 0.04, 0.32 + 1.02), wood)
    for dz in (0.55, 1.45):
        m.box((0.75, 0.05, 0.6), (0, y - 0.09, 0.32 + dz), wood)
    m.box((0.06, 0.06, 0.06), (0.36, y - 0.12, 1.3), trim)
    for x in (-0.58, 0.58):
        m.box((0.14, 0.14, 2.2), (x, y - 0.06, 0.32 + 1.1), trim)
    m.box((1.3, 0.14, 0.16), (0, y - 0.06, 0.32 + 2.2), trim)
    m.box((1.6, 0.6, 0.16), (0, y - 0.3, 0.08), stone)
    m.slab([(-0.95, y - 0.95, 2.78), (0.0, y - 0.95, 2.78), (0.0, y, 3.2), (-0.95, y, 3.2)], 0.08, roof)
    m.slab([(0.0, y - 0.95, 2.78), (0.95, y - 0.95, 2.78), (0.95, y, 3.2), (0.0, y, 3.2)], 0.08, roof)
    for x in (-0.85, 0.85):
        m.box((0.08, 0.08, 0.8), (x, y - 0.85, 2.4), trim)
    # ground floor windows: two at the front with shutters, two each side, two at the back
    for x in (-1.85, 1.85):
        window(m, (x, -L, 1.75), 1.0, 1.05, "-y", trim, pane, sill=trim)
        for d in (-0.72, 0.72):
            m.box((0.42, 0.06, 1.15), (x + d, -L - 0.05, 1.75), shutter)
        # a flower box under each front window
        m.box((1.1, 0.22, 0.18), (x, -L - 0.2, 1.05), shutter)
        for k in range(4):
            m.blob(0.12, (x - 0.39 + k * 0.26, -L - 0.2, 1.2), flowers if k % 2 == 0 else leaves, fl, (1.1, 0.9, 0.8),
                   subdiv=0, jitter=0.15)
        window(m, (x, L, 1.75), 1.0, 1.05, "+y", trim, pane, sill=trim)
    for s in (-1, 1):
        for y2 in (-1.6, 1.6):
            window(m, (s * W, y2, 1.75), 1.0, 1.05, "-x" if s < 0 else "+x", trim, pane, sill=trim)
    m.emit()


def dark_mat():
    return mat("opening", DARK, 1.0)


def silo():
    metal = mat("paint_metal", (0.72, 0.74, 0.78), 0.4, 0.3)
    base = mat("concrete", CONCRETE, 0.95)
    steel = mat("steel", (0.4, 0.42, 0.45), 0.5, 0.6)
    m = Mesh("silo")
    R = 1.45
    m.lathe([(0, 0), (1.55, 0), (1.55, 0.3), (0, 0.3)], base, 24, smooth=False)
    m.lathe([(0, 0.3), (R, 0.3), (R, 7.9), (1.4, 8.25), (1.28, 8.6), (1.07, 8.93), (0.76, 9.18), (0.4, 9.33),
             (0.3, 9.36), (0.3, 9.5), (0.4, 9.5), (0, 9.6)], metal, 24)
    for z in (1.5, 3.1, 4.7, 6.3, 7.9):
        m.lathe([(R, z - 0.05), (R + 0.04, z), (R, z + 0.05)], metal, 24)
    # ladder with a safety cage, on the front left
    a = math.radians(-70)
    ux, uy = math.cos(a), math.sin(a)
    tx, ty = -uy, ux
    d = R + 0.1

    def at(off, out, z):
        return ((d + out) * ux + off * tx, (d + out) * uy + off * ty, z)

    for off in (-0.22, 0.22):
        m.beam(at(off, 0, 0.3), at(off, 0, 9.0), 0.06, 0.05, steel)
        m.beam(at(off, -0.05, 0.5), at(off, -0.17, 0.5), 0.05, 0.05, steel)
        m.beam(at(off, -0.05, 7.6), at(off, -0.17, 7.6), 0.05, 0.05, steel)
    z = 0.6
    while z < 8.9:
        m.beam(at(-0.22, 0, z), at(0.22, 0, z), 0.04, 0.04, steel)
        z += 0.32
    for z in (2.6, 3.6, 4.6, 5.6, 6.6, 7.6, 8.6):
        pts = [at(0.3 * math.cos(t), 0.26 * math.sin(t) + 0.05, z) for t in
               [math.radians(x) for x in (-10, 40, 90, 140, 190)]]
        for p, q in zip(pts, pts[1:]):
            m.beam(p, q, 0.05, 0.05, steel)
    for t in (40, 90, 140):
        r = math.radians(t)
        m.beam(at(0.3 * math.cos(r), 0.26 * math.sin(r) + 0.05, 2.6), at(0.3 * math.cos(r), 0.26 * math.sin(r) + 0.05, 8.6),
               0.04, 0.04, steel)
    # the outlet at the foot, on the front right
    a = math.radians(-140)
    ox, oy = math.cos(a), math.sin(a)
    m.box((0.55, 0.4, 0.5), (ox * (R + 0.05), oy * (R + 0.05), 0.8), steel, rz=math.degrees(a) + 90)
    m.beam((ox * (R + 0.15), oy * (R + 0.15), 0.75), (ox * (R + 0.4), oy * (R + 0.4), 0.4), 0.3, 0.25, steel)
    m.emit()


def windmill():
    walls = mat("paint_tower", (0.9, 0.88, 0.82), 0.9)
    stone = mat("stone", (0.5, 0.48, 0.45), 0.95)
    cap = mat("cap_boards", (0.3, 0.28, 0.26), 0.8)
    timber = mat("timber", (0.42, 0.3, 0.2), 0.8)
    cloth = mat("sail_cloth", (0.88, 0.84, 0.74), 0.9)
    dark = dark_mat()
    trim = mat("trim", WHITE_TRIM, 0.6)
    pane = glass()
    m = Mesh("windmill")
    m.lathe([(0, 0), (2.45, 0), (2.45, 0.45), (0, 0.45)], stone, 8, phase=0.5, smooth=False)
    rb, rt, top = 2.2, 1.6, 8.6
    m.lathe([(0, 0.45), (rb, 0.45), (rt, top), (0, top)], walls, 8, phase=0.5, smooth=False)
    # the stage: a gallery round the tower with its rail
    zs = 3.4
    r_at = rb + (rt - rb) * (zs - 0.45) / (top - 0.45)
    m.lathe([(0, zs - 0.15), (r_at + 0.9, zs - 0.15), (r_at + 0.9, zs), (0, zs)], timber, 8, phase=0.5, smooth=False)
    cos8 = math.cos(math.pi / 8)
    for i in range(8):
        a = 2 * math.pi * (i + 0.5) / 8
        b = 2 * math.pi * (i + 1.5) / 8
        p = ((r_at + 0.85) * math.cos(a), (r_at + 0.85) * math.sin(a))
        q = ((r_at + 0.85) * math.cos(b), (r_at + 0.85) * math.sin(b))
        m.box((0.08, 0.08, 1.0), (p[0], p[1], zs + 0.5), timber)
        m.beam((p[0], p[1], zs + 1.0), (q[0], q[1], zs + 1.0), 0.07, 0.07, timber)
        m.beam((p[0], p[1], zs + 0.5), (q[0], q[1], zs + 0.5), 0.05, 0.05, timber)
        m.beam((r_at * math.cos(a) * 0.98, r_at * math.sin(a) * 0.98, zs - 0.9), (p[0] * 0.97, p[1] * 0.97, zs - 0.15),
               0.08, 0.08, timber)
    # door at the foot and small windows up the tower, all on the front faces
    tilt = math.degrees(math.atan((rb - rt) / (top - 0.45)))
    apo = rb * cos8
    m.box((1.1, 0.3, 2.1), (0, -apo + 0.08, 0.45 + 1.05), timber, rx=-tilt)
    m.box((1.35, 0.3, 0.15), (0, -apo + 0.02, 0.45 + 2.15), trim, rx=-tilt)
    for z, side in ((5.6, 0), (7.4, 0), (2.2, 1), (6.0, -1), (2.4, 4), (5.2, 4), (4.6, 2), (6.8, -2), (2.0, -3)):
        r = (rb + (rt - rb) * (z - 0.45) / (top - 0.45)) * cos8
        ang = -math.pi / 2 + side * math.pi / 4
        cx, cy = r * math.cos(ang), r * math.sin(ang)
        rz = math.degrees(ang + math.pi / 2)
        m.box((0.55, 0.22, 0.75), (cx, cy, z), pane, rz=rz, rx=-tilt)
        m.box((0.7, 0.16, 0.1), (cx * 1.02, cy * 1.02, z - 0.42), trim, rz=rz)
        m.box((0.7, 0.16, 0.1), (cx * 1.02, cy * 1.02, z + 0.42), trim, rz=rz)
    # the cap, turned to the wind, and the windshaft
    m.lathe([(0, top - 0.05), (1.85, top - 0.05), (1.85, top + 0.25), (1.65, top + 0.95), (1.2, top + 1.55),
             (0.6, top + 1.9), (0, top + 2.0)], cap, 12)
    m.blob(0.18, (0, 0, top + 2.1), timber, rng("finial"), subdiv=1, jitter=0.0)
    hub_z = top + 0.75
    m.tube((0, -0.6, hub_z), (0, -2.2, hub_z + 0.12), 0.22, 0.2, timber, segs=8)
    # a fantail at the back, which kept the sails in the wind
    m.beam((0, 1.5, top + 0.5), (0, 3.0, top + 0.9), 0.12, 0.12, timber)
    m.beam((0, 1.5, top + 1.2), (0, 3.0, top + 0.9), 0.1, 0.1, timber)
    for i in range(6):
        a = 2 * math.pi * i / 6
        m.beam((0, 3.1, top + 0.9), (0.6 * math.cos(a), 3.1, top + 0.9 + 0.6 * math.sin(a)), 0.18, 0.03, timber,
               up=(0, 1, 0))
    m.box((0.1, 0.3, 0.1), (0, 3.1, top + 0.9), dark)
    m.emit()
    # the sails turn about the shaft, which points forward
    s = Mesh("sails", origin=(0, -2.3, hub_z + 0.12))
    o = s.origin
    s.cylinder(0.32, 0.5, o, timber, axis="Y", segs=8, smooth=False)
    span = 5.6
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        ax, az = math.cos(a), math.sin(a)
        px, pz = -az, ax

        def at(r, off, dy=0.0):
            return (o[0] + ax * r + px * off, o[1] + dy, o[2] + az * r + pz * off)

        s.beam(at(0.2, 0), at(span, 0), 0.2, 0.2, timber, up=(0, 1, 0))
        s.beam(at(1.1, 1.05, -0.06), at(span, 1.05, -0.06), 0.07, 0.08, timber, up=(0, 1, 0))
        s.beam(at(1.1, -0.3, -0.06), at(span, -0.3, -0.06), 0.06, 0.06, timber, up=(0, 1, 0))
        r = 1.1
        while r <= span + 0.01:
            s.beam(at(r, -0.32, -0.07), at(r, 1.08, -0.07), 0.06, 0.06, timber, up=(0, 1, 0))
            r += 0.5
        s.slab([at(1.3, 0.12, 0.02), at(span - 0.1, 0.12, 0.02), at(span - 0.1, 1.0, 0.02), at(1.3, 1.0, 0.02)],
               0.03, cloth, normal=(0, -1, 0))
    s.emit()


def shed():
    walls = mat("paint_walls", (0.62, 0.6, 0.55), 0.7, 0.2)
    roof = mat("roof_metal", (0.35, 0.38, 0.4), 0.45, 0.3)
    trim = mat("trim", (0.3, 0.32, 0.34), 0.6, 0.3)
    door = mat("roller_door", (0.74, 0.73, 0.68), 0.5, 0.2)
    base = mat("concrete", CONCRETE, 0.95)
    dark = dark_mat()
    pane = glass()
    m = Mesh("shed")
    W, L, eave, ridge = 5.0, 3.5, 3.6, 4.3
    m.box((2 * W + 0.1, 2 * L + 0.1, 0.2), (0, 0, 0.1), base)
    # ridge along x, so the long front has the doors
    m.prism([(-L, 0.2), (L, 0.2), (L, eave), (0, ridge), (-L, eave)], -W, W, walls, axis="X")
    slope = (ridge - eave) / L
    ov = 0.3
    line = [(-L - ov, eave - slope * ov), (0, ridge), (L + ov, eave - slope * ov)]
    m.thick_line(line, 0.1, -W - 0.3, W + 0.3, roof, axis="X")
    for i in range(14):
        x = -W + 0.1 + i * (2 * W - 0.2) / 13
        for (u0, z0), (u1, z1) in zip(line, line[1:]):
            m.beam((x, u0, z0 + 0.11), (x, u1, z1 + 0.11), 0.06, 0.04, roof)
    # cladding ribs on the walls
    for i in range(21):
        x = -W + 0.25 + i * (2 * W - 0.5) / 20
        for s in (-1, 1):
            if s < 0 and (-4.6 < x < -0.4 or 0.4 < x < 4.6):
                continue
            m.box((0.05, 0.05, eave - 0.25), (x, s * (L + 0.02), 0.2 + (eave - 0.25) / 2), walls)
    for i in range(13):
        y = -L + 0.25 + i * (2 * L - 0.5) / 12
        for s in (-1, 1):
            top = eave + (ridge - eave) * (1 - abs(y) / L)
            m.box((0.05, 0.05, top - 0.3), (s * (W + 0.02), y, 0.2 + (top - 0.3) / 2), walls)
    # front: an open bay on the left, a roller door on the right
    y = -L
    m.box((4.0, 0.06, 3.05), (2.5, y - 0.01, 0.2 + 1.52), dark)
    m.box((3.9, 0.1, 2.9), (-2.5, y - 0.04, 0.2 + 1.45), door)
    for k in range(10):
        m.box((3.9, 0.04, 0.03), (-2.5, y - 0.1, 0.35 + k * 0.29), trim)
    m.box((4.1, 0.3, 0.3), (-2.5, y - 0.12, 3.3), trim)
    for x in (-4.55, -0.45, 0.45, 4.55):
        m.box((0.14, 0.14, 3.2), (x, y - 0.07, 0.2 + 1.6), trim)
    m.box((2 * W, 0.12, 0.14), (0, y - 0.07, eave - 0.05), trim)
    m.box((2 * W, 0.12, 0.14), (0, L + 0.07, eave - 0.05), trim)
    # a side door and windows at the back
    m.box((0.08, 0.95, 2.0), (W + 0.04, -1.5, 1.2), door)
    for x in (-3.0, 0.0, 3.0):
        window(m, (x, L, 2.3), 1.2, 0.6, "+y", trim, pane)
    m.emit()


# --- fences, gates, arch ----------------------------------------------------------------


def fence():
    wood = mat("paint_wood", (0.62, 0.46, 0.3), 0.9)
    m = Mesh("fence")
    r = rng("fence")
    for x in (-0.99, 0.99):
        m.lathe([(0, 0), (0.07, 0), (0.07, 1.0), (0.0, 1.1)], wood, 8, loc=(x, 0, 0), smooth=False)
    for z in (0.35, 0.65, 0.95):
        dz = r.uniform(-0.02, 0.02)
        m.beam((-1.05, -0.1, z + dz), (1.05, -0.1, z - dz), 0.05, 0.11, wood)
    m.emit()


def gate():
    paint = mat("paint_gate", (0.9, 0.9, 0.88), 0.6)
    post = mat("posts", (0.45, 0.3, 0.15), 0.9)
    metal = mat("iron", (0.2, 0.2, 0.22), 0.5, 0.7)
    m = Mesh("gate")
    for x in (-2.02, 2.02):
        m.box((0.16, 0.16, 1.45), (x, 0, 0.725), post)
        m.lathe([(0.12, 1.45), (0.0, 1.55)], post, 4, loc=(x, 0, 0), phase=0.5, smooth=False)
    x0, x1 = -1.9, 1.9
    m.box((0.1, 0.08, 1.15), (x0 + 0.05, 0, 0.75), paint)
    m.box((0.1, 0.08, 1.15), (x1 - 0.05, 0, 0.75), paint)
    m.box((x1 - x0, 0.08, 0.12), (0, 0, 1.3), paint)
    for z in (0.22, 0.5, 0.78, 1.04):
        m.box((x1 - x0 - 0.1, 0.06, 0.08), (0, 0, z), paint)
    # the diagonal brace from the foot of the hinge end to the top of the latch end
    m.beam((x0 + 0.1, -0.05, 0.22), (x1 - 0.1, -0.05, 1.25), 0.1, 0.06, paint, up=(0, -1, 0))
    for z in (0.3, 1.2):
        m.box((0.3, 0.1, 0.06), (x0 - 0.05, 0, z), metal)
    m.box((0.12, 0.12, 0.1), (x1 + 0.02, -0.04, 1.0), metal)
    m.emit()


# Strokes of the letters on the arch's board, in a 0.5 x 0.7 cell (x right, z up).
LETTERS = {
    "F": [((0, 0), (0, 0.7)), ((0, 0.7), (0.42, 0.7)), ((0, 0.38), (0.32, 0.38))],
    "A": [((0, 0), (0.22, 0.7)), ((0.22, 0.7), (0.44, 0)), ((0.09, 0.28), (0.35, 0.28))],
    "R": [((0, 0), (0, 0.7)), ((0, 0.7), (0.32, 0.7)), ((0.32, 0.7), (0.4, 0.56)), ((0.4, 0.56), (0.32, 0.38)),
          ((0.32, 0.38), (0, 0.38)), ((0.12, 0.38), (0.42, 0))],
    "M": [((0, 0), (0, 0.7)), ((0, 0.7), (0.24, 0.3)), ((0.24, 0.3), (0.48, 0.7)), ((0.48, 0.7), (0.48, 0))],
}


def arch():
    frame = mat("paint_timber", TIMBER, 0.85)
    board = mat("sign_board", (0.9, 0.85, 0.7), 0.8)
    letters = mat("sign_letters", (0.16, 0.3, 0.14), 0.8)
    roof = mat("roof_boards", (0.3, 0.28, 0.26), 0.8)
    metal = mat("iron", (0.2, 0.2, 0.22), 0.5, 0.7)
    stone = mat("stone", (0.5, 0.48, 0.45), 0.95)
    m = Mesh("arch")
    X, H = 4.6, 5.4
    for x in (-X, X):
        m.box((0.6, 0.6, 0.5), (x, 0, 0.25), stone)
        m.box((0.32, 0.32, H - 0.5), (x, 0, 0.5 + (H - 0.5) / 2), frame)
        # knee braces into the cross beam
        s = 1 if x < 0 else -1
        m.beam((x, 0, H - 1.4), (x + s * 1.0, 0, H - 0.3), 0.2, 0.18, frame, up=(0, 1, 0))
    m.box((2 * X + 0.9, 0.34, 0.34), (0, 0, H - 0.2), frame)
    # a little pitched cap over the beam
    m.slab([(-X - 0.55, -0.35, H), (X + 0.55, -0.35, H), (X + 0.55, 0.0, H + 0.22), (-X - 0.55, 0.0, H + 0.22)], 0.05,
           roof)
    m.slab([(X + 0.55, 0.35, H), (-X - 0.55, 0.35, H), (-X - 0.55, 0.0, H + 0.22), (X + 0.55, 0.0, H + 0.22)], 0.05,
           roof)
    # the sign board hangs from the beam on chains
    bw, bz0, bz1 = 3.8, 4.0, 4.85
    for x in (-1.5, 1.5):
        m.beam((x, 0, bz1), (x, 0, H - 0.37), 0.04, 0.04, metal)
    m.box((bw, 0.1, bz1 - bz0), (0, 0, (bz0 + bz1) / 2), board)
    m.box((bw + 0.12, 0.14, 0.07), (0, 0, bz1), frame)
    m.box((bw + 0.12, 0.14, 0.07), (0, 0, bz0), frame)
    for x in (-bw / 2, bw / 2):
        m.box((0.07, 0.14, bz1 - bz0 + 0.07), (x, 0, (bz0 + bz1) / 2), frame)
    word = "FARM"
    width = 0.62 * len(word) - 0.12
    for side in (-1, 1):
        # read left to right from either side: from the front that is -x to +x
        x = -width / 2
        for ch in word:
            for (u0, v0), (u1, v1) in LETTERS[ch]:
                if side > 0:
                    a = (-(x + u0), side * 0.07, bz0 + 0.08 + v0)
                    b = (-(x + u1), side * 0.07, bz0 + 0.08 + v1)
                else:
                    a = (x + u0, side * 0.07, bz0 + 0.08 + v0)
                    b = (x + u1, side * 0.07, bz0 + 0.08 + v1)
                d = (b[0] - a[0], 0, b[2] - a[2])
                ln = math.hypot(d[0], d[2])
                e = (d[0] / ln * 0.04, 0, d[2] / ln * 0.04)
                m.beam((a[0] - e[0], a[1], a[2] - e[2]), (b[0] + e[0], b[1], b[2] + e[2]), 0.09, 0.04, letters,
                       up=(0, side, 0))
            x += 0.62
    m.emit()


# --- props -----------------------------------------------------------------------------


def hay():
    straw = mat("paint_straw", (0.9, 0.78, 0.38), 0.95)
    wrap = mat("net_wrap", (0.94, 0.93, 0.86), 0.7)
    m = Mesh("hay")
    R, w = 0.7, 0.6
    # the ends are rolled: rings stepping in and out; two bands of net wrap round the middle
    prof = [(0, -w + 0.02), (0.3, -w + 0.005), (0.5, -w + 0.025), (0.64, -w), (R, -w + 0.07), (R, -0.31), (R, -0.26),
            (R, 0.26), (R, 0.31), (R, w - 0.07), (0.64, w), (0.5, w - 0.025), (0.3, w - 0.005), (0, w - 0.02)]
    rolled = mat("straw_rolled", (0.72, 0.6, 0.27), 0.95)
    mats = [straw] * (len(prof) - 1)
    for i in (5, 7):
        mats[i] = wrap
    # every other ring of the ends darker, as the rolled layers show
    for i in (1, 11):
        mats[i] = rolled
    m.lathe(prof, straw, 16, loc=(0, 0, R), axis="X", mats=mats)
    m.emit(auto_smooth=35)


def tree():
    bark = mat("bark", BARK, 0.95)
    leaves = mat("paint_leaves", (0.27, 0.56, 0.22), 0.9)
    r = rng("tree")
    m = Mesh("tree")
    m.tube((0, 0, 0), (0.05, 0, 2.3), 0.24, 0.14, bark, segs=7, smooth=False)
    m.lathe([(0.34, 0.0), (0.22, 0.3), (0.0, 0.32)], bark, 7, smooth=False)
    m.tube((0.04, 0, 1.7), (0.7, 0.3, 2.6), 0.09, 0.05, bark, segs=5, smooth=False)
    m.tube((0.03, 0, 1.9), (-0.6, -0.35, 2.8), 0.08, 0.05, bark, segs=5, smooth=False)
    for c, rad, sc in [((0.05, 0, 3.2), 1.0, (1.15, 1.1, 0.9)), ((0.7, 0.3, 2.7), 0.72, (1, 1, 0.8)),
                       ((-0.65, -0.35, 2.85), 0.72, (1, 1, 0.85)), ((-0.2, 0.5, 3.75), 0.65, (1, 1, 0.85)),
                       ((0.35, -0.4, 3.8), 0.6, (1, 1, 0.85)), ((0.0, 0.1, 2.55), 0.8, (1.2, 1.3, 0.7))]:
        m.blob(rad, c, leaves, r, sc, subdiv=1, jitter=0.16)
    m.emit(auto_smooth=70)


def pine():
    bark = mat("bark", (0.33, 0.22, 0.14), 0.95)
    needles = mat("paint_needles", (0.14, 0.4, 0.22), 0.9)
    r = rng("pine")
    m = Mesh("pine")
    m.tube((0, 0, 0), (0, 0, 1.4), 0.18, 0.12, bark, segs=7, smooth=False)
    tiers = [(1.4, 0.75, 2.0), (1.18, 1.55, 2.7), (0.95, 2.3, 3.35), (0.72, 3.0, 3.95), (0.45, 3.65, 4.6)]
    n = 14
    for k, (rad, z0, z1) in enumerate(tiers):
        verts = [(0, 0, z1)]
        for i in range(n):
            a = 2 * math.pi * (i + 0.5 * (k % 2)) / n
            tip = i % 2 == 0
            rr = rad * (1.0 if tip else 0.72) * r.uniform(0.93, 1.05)
            zz = z0 - (0.1 if tip else -0.06)
            verts.append((rr * math.cos(a), rr * math.sin(a), zz))
        for i in range(n):
            a = 2 * math.pi * (i + 0.5 * (k % 2)) / n
            verts.append((rad * 0.45 * math.cos(a), rad * 0.45 * math.sin(a), z0 + (z1 - z0) * 0.42))
        verts.append((0, 0, z0 + 0.22))
        faces = []
        for i in range(n):
            j = (i + 1) % n
            faces.append((0, 1 + n + i, 1 + n + j))
            faces.append((1 + n + i, 1 + i, 1 + j, 1 + n + j))
            faces.append((2 * n + 1, 1 + j, 1 + i))
        m.add(verts, faces, needles)
    m.emit(auto_smooth=50)


def birch():
    bark = mat("bark_birch", (0.88, 0.86, 0.8), 0.8)
    marks = mat("bark_marks", (0.12, 0.11, 0.1), 0.9)
    leaves = mat("paint_leaves", (0.47, 0.66, 0.26), 0.9)
    r = rng("birch")
    m = Mesh("birch")
    top = (0.12, 0.05, 4.6)
    m.tube((0, 0, 0), top, 0.15, 0.06, bark, segs=7, smooth=False)
    for z in (0.5, 1.05, 1.6, 2.2, 2.9, 3.5):
        t = z / top[2]
        c = (top[0] * t, top[1] * t, z)
        rad = 0.15 + (0.06 - 0.15) * t
        a = r.uniform(0, 360)
        m.box((rad * 1.2, rad * 2.15, 0.07), c, marks, rz=a)
    m.tube((0.06, 0.02, 2.4), (0.6, -0.2, 3.3), 0.05, 0.03, bark, segs=5, smooth=False)
    m.tube((0.08, 0.03, 2.9), (-0.5, 0.25, 3.7), 0.04, 0.03, bark, segs=5, smooth=False)
    for i in range(8):
        a = 2 * math.pi * i / 8 + r.uniform(-0.3, 0.3)
        z = 2.9 + 2.2 * ((i * 3) % 8) / 8
        spread = 0.6 * math.sin(math.pi * (z - 2.4) / 3.4) + 0.1
        c = (0.1 + spread * math.cos(a), 0.05 + spread * math.sin(a), z)
        m.blob(r.uniform(0.38, 0.48), c, leaves, r, (1, 1, 1.35), subdiv=1, jitter=0.22)
    m.blob(0.38, (0.12, 0.05, 5.4), leaves, r, (1, 1, 1.3), subdiv=1, jitter=0.22)
    m.emit(auto_smooth=70)


def bush():
    leaves = mat("paint_leaves", (0.3, 0.55, 0.22), 0.9)
    r = rng("bush")
    m = Mesh("bush")
    for c, rad, sc in [((0, 0, 0.45), 0.62, (1.15, 1.0, 0.85)), ((0.5, 0.15, 0.35), 0.42, (1, 1, 0.9)),
                       ((-0.45, -0.12, 0.32), 0.42, (1, 1, 0.85)), ((0.05, -0.4, 0.3), 0.35, (1, 1, 0.9))]:
        m.blob(rad, c, leaves, r, sc, subdiv=1, jitter=0.18, flat_below=0.0)
    m.emit(auto_smooth=70)


def rock():
    stone = mat("paint_stone", (0.52, 0.5, 0.48), 0.95)
    r = rng("rock")
    m = Mesh("rock")
    m.rock(0.8, (0, 0, 0.36), stone, r, scale=(1.05, 0.85, 0.82), subdiv=2, cuts=7)
    m.rock(0.35, (0.62, -0.35, 0.05), stone, r, scale=(1, 0.9, 0.8), subdiv=1, cuts=4)
    m.emit()


def hedge():
    leaves = mat("paint_leaves", (0.2, 0.42, 0.17), 0.9)
    stems = mat("stems", (0.25, 0.2, 0.13), 0.95)
    r = rng("hedge")
    m = Mesh("hedge")
    # a trimmed block with rounded top edges, its ends flat so that lengths join; the sides
    # bulge and the top waves where the clippers missed
    nx, ny, nz = 10, 3, 4
    L, D, H = 2.0, 0.5, 1.5
    jit = {}

    def bump(p):
        x, y, z = p
        end = abs(abs(x) - L) < 1e-6
        # both ends take the same offsets, and the waves repeat every length, so that the end
        # of one length meets the start of the next without a step
        key = (L if end else round(x, 3), round(y, 3), round(z, 3))
        if key not in jit:
            jit[key] = (r.uniform(-0.07, 0.07), r.uniform(-0.08, 0.08), r.uniform(-0.04, 0.07))
        j = jit[key]
        side = abs(y) > D - 1e-6
        if z < 1e-6:
            return (x, y * 0.85, 0.0)
        k = math.pi / L
        dx = 0 if end else j[0]
        dy = j[1] + (0.08 * math.sin(x * k * 2 + 0.5) + 0.04 * math.sin(x * k * 5) if side else 0)
        dz = j[2] + (0.08 * math.sin(x * k * 3 + 1) if z > H - 1e-6 else 0)
        if z > H - 1e-6 and side:
            # the rounded shoulder of a clipped hedge
            y -= math.copysign(0.12, y)
            z -= 0.08
        elif z > H - 1e-6:
            z += 0.05
        return (x + dx, y + dy, z + dz)

    verts, faces = [], []

    def grid(origin, du, dv, nu, nv):
        base = len(verts)
        for i in range(nu + 1):
            for k in range(nv + 1):
                p = tuple(origin[c] + du[c] * i / nu + dv[c] * k / nv for c in range(3))
                verts.append(bump(p))
        for i in range(nu):
            for k in range(nv):
                a = base + i * (nv + 1) + k
                faces.append((a, a + nv + 1, a + nv + 2, a + 1))

    grid((-L, -D, 0), (2 * L, 0, 0), (0, 0, H), nx, nz)  # front
    grid((L, D, 0), (-2 * L, 0, 0), (0, 0, H), nx, nz)  # back
    grid((-L, D, H), (2 * L, 0, 0), (0, -2 * D, 0), nx, ny)  # top
    grid((-L, D, 0), (0, -2 * D, 0), (0, 0, H), ny, nz)  # left end
    grid((L, -D, 0), (0, 2 * D, 0), (0, 0, H), ny, nz)  # right end
    m.add(verts, faces, leaves, smooth=True)
    m.box((2 * L - 0.1, 2 * D - 0.3, 0.1), (0, 0, 0.05), stems)
    m.emit(auto_smooth=70)


def pond_edge():
    stone = mat("stone", (0.5, 0.49, 0.46), 0.95)
    bank = mat("bank_grass", (0.33, 0.42, 0.2), 0.95)
    mud = mat("mud", (0.3, 0.24, 0.16), 0.95)
    reed = mat("reeds", (0.42, 0.55, 0.24), 0.9)
    head = mat("reed_heads", (0.36, 0.22, 0.12), 0.9)
    r = rng("pond_edge")
    m = Mesh("pond_edge")
    m.lathe([(6.1, 0.0), (5.5, 0.1), (5.0, 0.07), (4.6, 0.0)], bank, 32, mats=[bank, mud, mud], smooth=True)
    n = 30
    for i in range(n):
        a = 2 * math.pi * (i + r.uniform(-0.3, 0.3)) / n
        rad = r.uniform(0.28, 0.5)
        d = 5.0 + r.uniform(-0.15, 0.25)
        m.rock(rad, (d * math.cos(a), d * math.sin(a), 0.05), stone, r, scale=(1.25, 1.0, 0.7), subdiv=0, cuts=2)
    # reeds stand in clumps at the water's edge, some with their brown heads
    for g in range(11):
        a = 2 * math.pi * (g + 0.2 + r.uniform(-0.25, 0.25)) / 11
        for b in range(8):
            d = 4.8 + r.uniform(-0.2, 0.15)
            aa = a + r.uniform(-0.07, 0.07)
            base = (d * math.cos(aa), d * math.sin(aa), 0.0)
            h = r.uniform(0.9, 1.5)
            lean = (r.uniform(-0.25, 0.25), r.uniform(-0.25, 0.25))
            tip = (base[0] + lean[0], base[1] + lean[1], h)
            w = 0.05
            pts = [v_add(base, (w * math.cos(t), w * math.sin(t), 0)) for t in (0, 2.1, 4.2)] + [tip]
            m.solid(pts, [(0, 1, 2), (0, 1, 3), (1, 2, 3), (2, 0, 3)], reed)
            if b % 3 == 0:
                hb = v_add(base, (lean[0] * 0.8, lean[1] * 0.8, h * 0.8))
                ht = v_add(base, (lean[0] * 0.92, lean[1] * 0.92, h * 0.92))
                m.tube(hb, ht, 0.045, 0.045, head, segs=5, smooth=False)
    m.emit(auto_smooth=50)


def coin():
    gold = mat("paint_gold", (1.0, 0.8, 0.1), 0.35, 0.6)
    face = mat("coin_face", (1.0, 0.92, 0.45), 0.3, 0.6)
    m = Mesh("coin")
    prof = [(0, -0.035), (0.36, -0.035), (0.39, -0.06), (0.465, -0.06), (0.5, -0.035), (0.5, 0.035), (0.465, 0.06),
            (0.39, 0.06), (0.36, 0.035), (0, 0.035)]
    m.lathe(prof, gold, 28, axis="Y", mats=[face, gold, gold, gold, gold, gold, gold, gold, face], smooth=False)
    # an embossed star on either face
    for s in (-1, 1):
        pts = []
        for i in range(10):
            a = math.pi / 2 + i * math.pi / 5
            rr = 0.27 if i % 2 == 0 else 0.11
            pts.append((rr * math.cos(a), rr * math.sin(a)))
        verts = [(0, s * 0.055, 0), (0, s * 0.02, 0)]
        verts += [(x, s * 0.055, z) for x, z in pts] + [(x, s * 0.02, z) for x, z in pts]
        faces = []
        for i in range(10):
            j = (i + 1) % 10
            faces += [(0, 2 + i, 2 + j), (1, 12 + j, 12 + i), (2 + i, 12 + i, 12 + j, 2 + j)]
        m.solid(verts, faces, gold)
    m.emit()


def arrow():
    paint = mat("paint_arrow", (1.0, 0.85, 0.1), 0.6)
    edge = mat("arrow_edge", (0.95, 0.95, 0.92), 0.6)
    m = Mesh("arrow")
    head = [(0, -1.0), (0.6, -0.15), (-0.6, -0.15)]
    shaft = [(-0.24, -0.2), (0.24, -0.2), (0.24, 1.0), (-0.24, 1.0)]

    def inset(poly, d):
        cx = sum(p[0] for p in poly) / len(poly)
        cy = sum(p[1] for p in poly) / len(poly)
        return [(cx + (x - cx) * (1 - d), cy + (y - cy) * (1 - d)) for x, y in poly]

    for poly, d in ((head, 0.16), (shaft, 0.12)):
        m.slab([(x, y, 0.06) for x, y in poly], 0.06, edge)
        m.slab([(x, y, 0.1) for x, y in inset(poly, d)], 0.04, paint)
    m.emit()


def person():
    shirt = mat("paint_clothes", (0.8, 0.32, 0.22), 0.9)
    trousers = mat("trousers", (0.22, 0.27, 0.45), 0.9)
    skin = mat("skin", (0.93, 0.76, 0.62), 0.7)
    boots = mat("boots", (0.2, 0.13, 0.08), 0.8)
    hat = mat("cap", (0.32, 0.24, 0.14), 0.9)
    hair = mat("hair", (0.25, 0.17, 0.1), 0.9)
    m = Mesh("person")
    for s in (-1, 1):
        x = s * 0.1
        m.box((0.12, 0.26, 0.09), (x, -0.04, 0.045), boots)
        m.tube((x, 0, 0.08), (x * 0.95, 0, 0.94), 0.066, 0.085, trousers, segs=8)
        # arms hang a little out from the shoulders
        sh = (s * 0.225, 0.0, 1.43)
        el = (s * 0.28, -0.02, 1.16)
        wr = (s * 0.3, -0.07, 0.9)
        m.blob(0.072, (s * 0.215, 0.0, 1.435), shirt, rng("shoulder"), (1, 1, 0.9), subdiv=1, jitter=0.0)
        m.tube(sh, el, 0.06, 0.052, shirt, segs=7)
        m.tube(el, wr, 0.05, 0.042, shirt, segs=7)
        m.blob(0.05, (s * 0.305, -0.08, 0.85), skin, rng("hand"), (0.8, 1, 1.2), subdiv=1, jitter=0.0)
    m.lathe([(0, 0.84), (0.15, 0.84), (0.168, 0.9), (0.168, 0.97), (0, 0.97)], trousers, 10, scale=(1.0, 0.64))
    m.lathe([(0.172, 0.955), (0.172, 0.99)], mat("belt", (0.15, 0.1, 0.07), 0.6), 10, scale=(1.0, 0.64),
            smooth=False)
    m.lathe([(0, 0.9), (0.17, 0.9), (0.175, 1.05), (0.2, 1.3), (0.22, 1.42), (0.17, 1.49), (0.07, 1.52), (0, 1.52)],
            shirt, 10, scale=(1.0, 0.62))
    m.tube((0, 0, 1.5), (0, 0, 1.58), 0.05, 0.05, skin, segs=6)
    m.blob(0.115, (0, 0, 1.68), skin, rng("head"), (0.9, 0.95, 1.08), subdiv=1, jitter=0.0)
    m.blob(0.118, (0, 0.015, 1.71), hair, rng("hair"), (0.93, 0.95, 0.95), subdiv=1, jitter=0.0, flat_below=1.68)
    m.lathe([(0, 1.74), (0.125, 1.74), (0.12, 1.8), (0.08, 1.845), (0, 1.85)], hat, 10)
    m.slab([(-0.09, -0.22, 1.735), (0.09, -0.22, 1.735), (0.1, -0.1, 1.755), (-0.1, -0.1, 1.755)], 0.02, hat,
           normal=(0, 0, 1))
    m.emit(auto_smooth=60)


# --- traffic ---------------------------------------------------------------------------


def car():
    body = mat("paint_body", (0.2, 0.4, 0.85), 0.35, 0.3)
    pane = glass()
    dark = mat("trim_dark", (0.12, 0.12, 0.13), 0.6)
    lamp = mat("headlights", (1.0, 0.95, 0.78), 0.2)
    tail = mat("tail_lights", (0.75, 0.06, 0.05), 0.3)
    plate = mat("plates", (0.92, 0.92, 0.88), 0.5)
    rubber = mat("tyre", RUBBER, 0.9)
    rim = mat("rim", (0.72, 0.74, 0.77), 0.3, 0.7)
    m = Mesh("car")
    hw = 0.87
    m.prism([(-2.05, 0.3), (2.05, 0.3), (2.1, 0.5), (2.06, 0.86), (1.5, 0.93), (-0.9, 0.93), (-1.95, 0.8), (-2.1, 0.58)],
            -hw, hw, body, axis="X")
    m.prism([(-0.88, 0.92), (1.48, 0.92), (0.98, 1.39), (-0.22, 1.42)], -0.76, 0.76, pane, axis="X")
    m.prism([(-0.24, 1.4), (1.0, 1.37), (0.97, 1.46), (-0.2, 1.49)], -0.78, 0.78, body, axis="X")
    for s in (-1, 1):
        x = s * 0.775
        m.beam((x, -0.88, 0.93), (x, -0.22, 1.43), 0.05, 0.09, body, up=(s, 0, 0))
        m.beam((x, 1.48, 0.93), (x, 0.98, 1.4), 0.05, 0.12, body, up=(s, 0, 0))
        m.beam((x, 0.42, 0.93), (x, 0.42, 1.42), 0.05, 0.1, body, up=(s, 0, 0))
        m.box((0.05, 3.3, 0.06), (s * (hw + 0.01), 0.1, 0.36), dark)
        m.box((0.12, 0.18, 0.1), (s * (hw + 0.05), -0.75, 1.0), body)
        m.box((0.25, 0.04, 0.1), (s * 0.62, -2.09, 0.7), lamp, rz=0)
        m.box((0.28, 0.04, 0.1), (s * 0.62, 2.09, 0.72), tail)
        m.box((0.03, 0.12, 0.02), (s * (hw + 0.005), 0.0, 0.82), dark)
        m.box((0.03, 0.12, 0.02), (s * (hw + 0.005), 0.9, 0.82), dark)
    # black arches round the wheels
    for s in (-1, 1):
        for wy in (-1.3, 1.3):
            pts = [(s * (hw + 0.012), wy + 0.43 * math.cos(t), 0.33 + 0.43 * math.sin(t))
                   for t in [math.radians(a) for a in (10, 45, 80, 100, 135, 170)]]
            for p, q in zip(pts, pts[1:]):
                m.beam(p, q, 0.06, 0.03, dark, up=(s, 0, 0))
    m.box((1.84, 0.16, 0.18), (0, -2.03, 0.4), dark)
    m.box((1.84, 0.16, 0.18), (0, 2.03, 0.4), dark)
    m.box((0.8, 0.04, 0.16), (0, -2.08, 0.64), dark)
    m.box((0.5, 0.03, 0.12), (0, -2.12, 0.4), plate)
    m.box((0.5, 0.03, 0.12), (0, 2.12, 0.42), plate)
    m.emit()
    wheel_nodes([("wheel_fl", (0.84, -1.3, 0.33)), ("wheel_fr", (-0.84, -1.3, 0.33)), ("wheel_rl", (0.84, 1.3, 0.33)),
                 ("wheel_rr", (-0.84, 1.3, 0.33))], 0.33, 0.21, rubber, rim, segs=14)


def truck():
    cab = mat("paint_cab", (0.85, 0.55, 0.1), 0.4, 0.3)
    box = mat("box_body", (0.9, 0.9, 0.88), 0.6)
    pane = glass()
    dark = mat("trim_dark", (0.12, 0.12, 0.13), 0.6)
    steel = mat("chassis", (0.3, 0.3, 0.32), 0.5, 0.5)
    lamp = mat("headlights", (1.0, 0.95, 0.78), 0.2)
    tail = mat("tail_lights", (0.75, 0.06, 0.05), 0.3)
    rubber = mat("tyre", RUBBER, 0.9)
    rim = mat("rim", (0.72, 0.74, 0.77), 0.3, 0.7)
    m = Mesh("truck")
    # the chassis
    for x in (-0.45, 0.45):
        m.box((0.16, 6.9, 0.25), (x, 0.1, 0.75), steel)
    # cab: a box with a raked windscreen and a roof fairing
    y0, y1 = -3.55, -1.8
    m.prism([(y0 + 0.05, 0.8), (y1, 0.8), (y1, 2.75), (y0 + 0.25, 2.75), (y0, 2.35), (y0, 1.0)], -1.2, 1.2, cab, axis="X")
    m.prism([(y0 + 0.3, 2.74), (y1, 2.74), (y1, 3.1), (y0 + 0.7, 3.05)], -1.05, 1.05, cab, axis="X")
    m.slab([(-1.08, y0 - 0.025, 1.72), (1.08, y0 - 0.025, 1.72), (1.08, y0 - 0.025, 2.3), (-1.08, y0 - 0.025, 2.3)], 0.03,
           pane)
    for z in (1.7, 2.32):
        m.box((2.24, 0.06, 0.06), (0, y0 - 0.03, z), dark)
    m.box((0.05, 0.05, 0.6), (0, y0 - 0.03, 2.01), dark)
    for s in (-1, 1):
        x = s * 1.21
        m.box((0.03, 0.9, 0.75), (x, y0 + 0.75, 2.15), pane)
        m.box((0.04, 0.05, 1.9), (x, y0 + 1.3, 1.8), dark)
        # mirrors on arms
        m.beam((s * 1.2, y0 + 0.3, 2.3), (s * 1.3, y0 + 0.15, 2.3), 0.04, 0.04, dark)
        m.box((0.08, 0.08, 0.4), (s * 1.32, y0 + 0.15, 2.2), dark)
        m.box((0.34, 0.04, 0.16), (s * 0.85, y0 - 0.02, 1.1), lamp)
        # steps under the doors and a fuel tank
        m.box((0.2, 0.5, 0.06), (s * 1.1, y0 + 0.9, 0.65), dark)
        m.lathe([(0, -0.5), (0.28, -0.5), (0.28, 0.5), (0, 0.5)], steel, 10, loc=(s * 0.85, -0.9, 0.75), axis="Y",
                smooth=True)
        m.box((0.3, 0.04, 0.25), (s * 0.95, 3.56, 0.85), tail)
        # mudguards over the wheels
        for yy, ln in ((-2.6, 1.2), (2.15, 2.3)):
            m.box((0.4, ln, 0.05), (s * 1.05, yy, 1.12), dark)
    m.box((1.3, 0.04, 0.42), (0, y0 - 0.01, 1.3), dark)
    for z in (1.2, 1.3, 1.4):
        m.box((1.26, 0.04, 0.03), (0, y0 - 0.03, z), steel)
    m.box((2.45, 0.25, 0.3), (0, y0 - 0.05, 0.75), dark)
    m.tube((-1.0, y1 + 0.1, 1.0), (-1.0, y1 + 0.1, 3.2), 0.07, 0.07, steel, segs=8)
    # the box body with its rails and rear doors
    b0, b1 = -1.65, 3.55
    m.box((2.5, b1 - b0, 2.05), (0, (b0 + b1) / 2, 2.12), box)
    for z in (1.12, 3.11):
        for s in (-1, 1):
            m.box((0.04, b1 - b0 + 0.02, 0.08), (s * 1.26, (b0 + b1) / 2, z), dark)
    for y in (-0.6, 0.5, 1.6, 2.6):
        for s in (-1, 1):
            m.box((0.04, 0.06, 1.95), (s * 1.26, y, 2.12), dark)
    m.box((0.04, 0.03, 1.95), (0, b1 + 0.02, 2.12), dark)
    for x in (-0.5, 0.5):
        m.box((0.05, 0.06, 1.6), (x, b1 + 0.03, 2.12), steel)
    m.box((2.3, 0.12, 0.12), (0, b1 - 0.05, 0.78), steel)
    m.emit()
    wheel_nodes([("wheel_fl", (1.05, -2.6, 0.5)), ("wheel_fr", (-1.05, -2.6, 0.5)), ("wheel_rl", (1.05, 1.6, 0.5)),
                 ("wheel_rr", (-1.05, 1.6, 0.5)), ("wheel_rl2", (1.05, 2.7, 0.5)), ("wheel_rr2", (-1.05, 2.7, 0.5))],
                0.5, 0.34, rubber, rim, segs=16, hub=steel)


def wheel():
    rubber = mat("tyre", RUBBER, 0.9)
    rim = mat("paint_rim", (0.75, 0.76, 0.78), 0.4, 0.5)
    hub = mat("hub", (0.35, 0.36, 0.38), 0.5, 0.6)
    m = Mesh("wheel")
    tyre(m, 0.48, 0.3, (0, 0, 0), rubber, rim, segs=20, lugs=16, hub=hub)
    m.emit()


MODELS = {
    "barn": barn,
    "house": house,
    "silo": silo,
    "windmill": windmill,
    "shed": shed,
    "fence": fence,
    "gate": gate,
    "arch": arch,
    "hay": hay,
    "tree": tree,
    "pine": pine,
    "birch": birch,
    "bush": bush,
    "hedge": hedge,
    "rock": rock,
    "pond_edge": pond_edge,
    "coin": coin,
    "arrow": arrow,
    "person": person,
    "car": car,
    "truck": truck,
    "wheel": wheel,
}
