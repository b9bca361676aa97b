# SPDX-License-Identifier: GPL-3.0-or-later
"""The land round the levels: field patchworks, hedgerows, tree lines, woods, farmsteads
and low hills, out to where the fog ends from anywhere a player can drive.

Everything here is drawn only (Scatter lists: no objects, no colliders, no triggers), laid
out from a fixed seed, and kept clear of what a level plays on: its ways (the autopilot's
routes and the course), its fields, yards and failure zones, its ring road and footpaths.
`check` proves that for every level.

Props go through `prop`, which names a model file by MODEL_KEY; the unit primitives (the
fields' planes, the hills' cones) are meshes."""

import math
import random

import geom
from emit import O, Rows
from parts import RING

SEED = 20261225

# The key a Scatter names its model by; the model names that have no file of their own,
# and what stands in for them (a model and a size factor along x, y, z): none now.
MODEL_KEY = "model"
STAND_IN = {}
# The models' real footprints (the larger of their x and z extents in metres, as
# docs/models.md lists them), for the clearance checks.
FOOTPRINT = {"tree": 2.85, "pine": 2.63, "birch": 2.02, "bush": 1.79, "hedge": 4.0, "rock": 1.68,
             "hay": 1.4, "house": 8.3, "barn": 10.8, "silo": 3.32, "shed": 10.6, "windmill": 9.49}
# Their heights (docs/models.md): a prop at least CAMERA_HIDES tall hides a good part of a
# vehicle from the chase camera behind it, so its list is flagged `blocksCamera` and the
# camera keeps it out of its line of sight. Bales, bushes and rocks it looks over.
HEIGHT = {"tree": 4.29, "pine": 4.6, "birch": 5.83, "bush": 1.01, "hedge": 1.7, "rock": 1.06,
          "hay": 1.4, "house": 5.35, "barn": 7.64, "silo": 9.6, "shed": 4.43, "windmill": 14.21}
CAMERA_HIDES = 1.5

# Each level's area is a square of 2 * AREA_X by 2 * AREA_Z round its centre (the areas lie
# 500 m apart in x and 600 m in z, so the squares tile the world).
AREA_X, AREA_Z = 250.0, 300.0
OUTER = RING + 12.0      # the outer patchwork starts this far out (past the ring road's verge)
INNER = RING - 14.0      # what fills the level's own square stays this far in (the footpaths)
WAY_CLEAR = 12.0         # metres from a way to anything of the landscape
SHAPE_CLEAR = 6.0        # metres from anything a level placed
SMALL_REACH = 70.0       # draw distance of small props (bushes, bales, rocks)
HEDGE_REACH = 70.0       # of hedges (a hedgerow is many pieces, a tree line a few trees)
TREE_REACH = 80.0        # of trees: the last metres before the far clip are fog

FIELD_LOOKS = [  # material, weight
    ("LandStubble", 3), ("LandSoil", 3), ("LandSown", 2), ("LandMeadow", 4), ("LandGreen", 4),
    ("LandGold", 3), ("Grass", 1)]
HILL_COLOURS = [(0.33, 0.5, 0.24), (0.3, 0.46, 0.23), (0.37, 0.53, 0.27)]


class Land:
    """The scatter lists of one gameplay scene, by what they draw."""

    def __init__(self):
        # (key, mesh or model, material, colour, casts a shadow, draw distance) -> rows
        self.lists = {}
        self.placed = []  # (x, z, radius) of every prop, for the checks

    def add(self, key, pos, yaw, size, radius):
        # A decimetre, a degree and a centimetre of size are finer than anyone sees out
        # there, and short numbers keep the scene files quick to read.
        self.lists.setdefault(key, []).append(
            [round(pos[0], 1), round(pos[1], 3), round(pos[2], 1), int(round(yaw % 360.0)) % 360]
            + [max(0.01, round(s, 2)) for s in size])
        self.placed.append((pos[0], pos[2], radius))

    def prop(self, name, p, yaw=0.0, scale=(1.0, 1.0, 1.0), color=None, reach=0.0):
        """A model at ground point p (x, z), turned by yaw, scaled by a factor."""
        model, factor = STAND_IN.get(name, (name, (1.0, 1.0, 1.0)))
        size = [scale[i] * factor[i] for i in range(3)]
        r = FOOTPRINT[model] * 0.5 * max(size[0], size[2])
        self.add((MODEL_KEY, model, None, tuple(color) if color else None, True, reach), (p[0], 0.0, p[1]),
                 yaw, size, r)

    def patch(self, material, c, yaw, w, d):
        """A field's surface: a plane w x d metres at c, just above the grass."""
        self.add(("mesh", "plane", material, None, False, 0.0), (c[0], 0.012, c[1]), yaw, (w, 1.0, d), 0.0)

    def hill(self, c, w, h, d, yaw, colour):
        """A low mound w x d: the cap of a flattened sphere whose middle lies a little under
        the ground (the unit primitives have no cone). A dome holds more than a cone of its
        height, so it stands lower, 0.6 h; sunk by 0.3 of its radius it meets the ground
        gently, and little of it lies under the grass for the rasteriser to throw away."""
        sunk = 0.3
        top = 0.6 * h
        radius = top / (1.0 - sunk)
        foot = math.sqrt(1.0 - sunk * sunk)  # the cap's width at the ground, of the sphere's
        self.add(("mesh", "sphere", None, colour, False, 0.0), (c[0], -sunk * radius, c[1]), yaw,
                 (w / foot, 2 * radius, d / foot), 0.0)

    def objects(self, name):
        """One object holding a Scatter per list."""
        comps = []
        for (key, look, material, colour, shadow, reach), rows in sorted(self.lists.items(), key=lambda kv: str(kv[0])):
            c = {"type": "Scatter", key: look}
            if material:
                c["material"] = material
            if colour:
                c["color"] = list(colour)
            if not shadow:
                c["castShadow"] = False
            if reach:
                c["drawDistance"] = reach
            if key == MODEL_KEY and HEIGHT[look] >= CAMERA_HIDES:
                c["blocksCamera"] = True
            c["points"] = Rows(rows)
            comps.append(c)
        return O(name, comps=comps)


class Keepout:
    """What a level area plays on, in the area's frame."""

    def __init__(self):
        self.ways = []     # polylines
        self.circles = []  # (centre, radius)
        self.rects = []    # (centre, yaw, half width, half depth)

    CELL = 8.0

    def grid(self):
        # the ways as points 1 m apart in cells, so that a test looks at its neighbourhood only
        if getattr(self, "_cells", None) is None or self._count != len(self.ways):
            self._cells = {}
            for w in self.ways:
                for p in geom.densify(w, 1.0):
                    key = (int(math.floor(p[0] / self.CELL)), int(math.floor(p[1] / self.CELL)))
                    self._cells.setdefault(key, []).append(p)
            self._count = len(self.ways)
        return self._cells

    def near_way(self, p, reach):
        """The distance to the nearest way point within reach (else reach)."""
        cells = self.grid()
        n = int(math.ceil(reach / self.CELL))
        cx, cz = int(math.floor(p[0] / self.CELL)), int(math.floor(p[1] / self.CELL))
        best = reach
        for i in range(cx - n, cx + n + 1):
            for j in range(cz - n, cz + n + 1):
                for q in cells.get((i, j), ()):
                    d = math.hypot(q[0] - p[0], q[1] - p[1])
                    if d < best:
                        best = d
        return best

    def clear(self, p, r):
        for c, rr in self.circles:
            if geom.dist(p, c) < rr + r + SHAPE_CLEAR:
                return False
        for c, yaw, hw, hd in self.rects:
            q = geom.rotate((p[0] - c[0], p[1] - c[1]), -yaw)
            dx, dz = max(abs(q[0]) - hw, 0.0), max(abs(q[1]) - hd, 0.0)
            if math.hypot(dx, dz) < r + SHAPE_CLEAR:
                return False
        return self.near_way(p, r + WAY_CLEAR) >= r + WAY_CLEAR

    def way_distance(self, p):
        return min((geom.path_dist(p, w) for w in self.ways), default=1e9)


def keepout_of(levels, extra_objects=()):
    """The union of what the levels of one area hold: their ways, solids and failure zones,
    and every object they place (with the extent of its scale or grid)."""
    k = Keepout()
    for L in levels:
        k.ways += [list(w) for w in L.ways]
        for leg in L.legs + L.fail_legs:
            k.ways.append(list(leg.way))
        for kind, data, _ in L.solids + L.fails:
            if kind == "circle":
                k.circles.append(data)
            elif kind == "segment":
                a, b, half = data
                k.rects.append((geom.lerp(a, b, 0.5), geom.heading(a, b), half, geom.dist(a, b) / 2))
            else:
                k.rects.append(data)
        for p, _ in list(L.markers.values()) + ([L.start] if L.start else []):
            k.circles.append((p, 6.0))
        for o in list(L.slots.values()) + L.extra + L.scenery:
            _walk(o, (0.0, 0.0), 0.0, k)
    for o, origin in extra_objects:
        _walk(o, origin, 0.0, k)
    return k


def _walk(o, at, yaw, k):
    if o.name == "RingRoad":
        return  # the ring is kept out by the area's own bounds
    p, y = at, yaw
    if o.pos is not None:
        p = geom.place(at, yaw, (o.pos[0], o.pos[2]))
    if o.rot is not None:
        y = yaw + o.rot[1]
    if o.grid:
        n, s = o.grid["count"], o.grid.get("spacing", [1, 1])
        w, d = (n[0] - 1) * s[0] + 3.0, (n[1] - 1) * s[1] + 3.0
        k.rects.append((geom.place(p, y, ((n[0] - 1) * s[0] / 2, (n[1] - 1) * s[1] / 2)), y, w / 2, d / 2))
    elif o.scale is not None and o.pos is not None:
        sx, sz = abs(o.scale[0]), abs(o.scale[2])
        if o.use == "Pond":
            k.circles.append((p, 1.2 * sx))
        else:
            k.rects.append((p, y, sx / 2, sz / 2))
    if o.pos is not None:
        k.circles.append((p, 2.0))
    for ch in o.children:
        _walk(ch, p, y, k)


# --------------------------------------------------------------------------- layout

def _split(rect, rnd, lo=34.0, hi=90.0):
    """Irregular rectangles: a rectangle cut at random until its sides are field sized."""
    x0, z0, x1, z1 = rect
    w, d = x1 - x0, z1 - z0
    if w <= hi and d <= hi and (w < 2 * lo or rnd.random() < 0.5) and (d < 2 * lo or rnd.random() < 0.5):
        return [rect]
    if (w > d or d < 2 * lo) and w >= 2 * lo:
        t = x0 + rnd.uniform(lo, w - lo)
        return _split((x0, z0, t, z1), rnd, lo, hi) + _split((t, z0, x1, z1), rnd, lo, hi)
    if d >= 2 * lo:
        t = z0 + rnd.uniform(lo, d - lo)
        return _split((x0, z0, x1, t), rnd, lo, hi) + _split((x0, t, x1, z1), rnd, lo, hi)
    return [rect]


def _pick(rnd, table):
    total = sum(wt for _, wt in table)
    x = rnd.uniform(0, total)
    for v, wt in table:
        x -= wt
        if x <= 0:
            return v
    return table[-1][0]


def _rect_clear(k, rect, margin=0.0):
    """Whether a rectangle (and a margin round it) lies clear of everything the area plays on."""
    x0, z0, x1, z1 = rect
    c = ((x0 + x1) / 2, (z0 + z1) / 2)
    hw, hd = (x1 - x0) / 2 + margin, (z1 - z0) / 2 + margin
    cells = k.grid()
    n0 = int(math.floor((c[0] - hw - WAY_CLEAR) / k.CELL)), int(math.floor((c[1] - hd - WAY_CLEAR) / k.CELL))
    n1 = int(math.floor((c[0] + hw + WAY_CLEAR) / k.CELL)), int(math.floor((c[1] + hd + WAY_CLEAR) / k.CELL))
    for i in range(n0[0], n1[0] + 1):
        for j in range(n0[1], n1[1] + 1):
            for p in cells.get((i, j), ()):
                if abs(p[0] - c[0]) < hw + WAY_CLEAR and abs(p[1] - c[1]) < hd + WAY_CLEAR:
                    return False
    for cc, r in k.circles:
        if abs(cc[0] - c[0]) < hw + r + SHAPE_CLEAR and abs(cc[1] - c[1]) < hd + r + SHAPE_CLEAR:
            return False
    for cc, yaw, rw, rd in k.rects:
        ext = math.hypot(rw, rd)
        if abs(cc[0] - c[0]) < hw + ext + SHAPE_CLEAR and abs(cc[1] - c[1]) < hd + ext + SHAPE_CLEAR:
            return False
    return True


class AreaLand:
    """Lays out one area's land into `land`, in the area's own frame (its object stands at
    the area's centre)."""

    def __init__(self, land, keep, rnd, outer_edges):
        self.land = land
        self.k = keep
        self.rnd = rnd
        self.edges = outer_edges  # which sides border the end of the world: hills there

    def fill(self):
        r = self.rnd
        bands = [(-AREA_X, OUTER, AREA_X, AREA_Z), (-AREA_X, -AREA_Z, AREA_X, -OUTER),
                 (-AREA_X, -OUTER, -OUTER, OUTER), (OUTER, -OUTER, AREA_X, OUTER)]
        fields = []
        for b in bands:
            fields += _split(b, r)
        farms = 0
        for f in fields:
            kind = r.random()
            if kind < 0.14 and farms < 4 and min(f[2] - f[0], f[3] - f[1]) >= 50:
                farms += 1
                self.farmstead(f)
            elif kind < 0.2:
                self.wood(f)
            else:
                self.field(f)
        self.roadside()
        self.inner()
        self.hills()

    def roadside(self):
        """Trees and hedges along the outer verge of the ring road, broken into stretches."""
        r = self.rnd
        e = OUTER + 1.0
        for a, b in (((-e, e), (e, e)), ((e, e), (e, -e)), ((e, -e), (-e, -e)), ((-e, -e), (-e, e))):
            s = r.uniform(0, 30)
            L = geom.dist(a, b)
            while s < L - 20:
                n = r.uniform(20, 60)
                p0, p1 = geom.lerp(a, b, s / L), geom.lerp(a, b, min(L, s + n) / L)
                self.hedgerow(p0, p1, trees=r.random() < 0.7)
                s += n + r.uniform(15, 50)

    # ---- pieces
    def field(self, f, hedge_p=0.8):
        r = self.rnd
        x0, z0, x1, z1 = f
        verge = 1.6  # grass between a field and its hedge
        c = ((x0 + x1) / 2, (z0 + z1) / 2)
        w, d = x1 - x0 - 2 * verge, z1 - z0 - 2 * verge
        look = _pick(r, FIELD_LOOKS)
        if look != "Grass":
            # furrows run along the longer side, as they are driven
            if w > d:
                self.land.patch(look, c, 90.0, d, w)
            else:
                self.land.patch(look, c, 0.0, w, d)
        elif r.random() < 0.5:
            for _ in range(r.randint(3, 8)):
                p = (r.uniform(x0 + 4, x1 - 4), r.uniform(z0 + 4, z1 - 4))
                self.land.prop("hay", p, r.uniform(0, 180), reach=SMALL_REACH)
        sides = [((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0))]
        # two sides each: a neighbour's hedge stands on the others
        for a, b in sides[:1] + sides[3:]:
            if r.random() < hedge_p:
                self.hedgerow(a, b, trees=r.random() < 0.55)

    def hedgerow(self, a, b, trees=False):
        r = self.rnd
        L = geom.dist(a, b)
        yaw = geom.heading(a, b) - 90.0  # the hedge model runs along its x
        n = max(1, int(L / 9.0))
        for i in range(n):
            t = (i + 0.5) / n
            p = geom.lerp(a, b, t)
            self.land.prop("hedge", p, yaw + r.uniform(-4, 4),
                           (L / n / 4.0 * 1.1, r.uniform(0.85, 1.2), r.uniform(0.9, 1.15)), reach=HEDGE_REACH)
        if trees:
            kind = r.choice(["tree", "tree", "birch", "pine"])
            s = r.uniform(5.0, 16.0)
            while s < L - 2:
                p = geom.lerp(a, b, s / L)
                self.land.prop(kind, p, r.uniform(0, 360), (r.uniform(0.85, 1.25),) * 3, reach=TREE_REACH)
                s += r.uniform(12.0, 26.0)

    def wood(self, f):
        r = self.rnd
        x0, z0, x1, z1 = f
        kinds = r.choice([["pine"] * 3 + ["tree"], ["tree", "birch", "tree"], ["pine", "birch"]])
        area = (x1 - x0) * (z1 - z0)
        for _ in range(int(area / 140)):
            p = (r.uniform(x0 + 3, x1 - 3), r.uniform(z0 + 3, z1 - 3))
            self.land.prop(r.choice(kinds), p, r.uniform(0, 360), (r.uniform(0.9, 1.5),) * 3, reach=TREE_REACH)
        for _ in range(int(area / 400)):
            p = (r.uniform(x0 + 2, x1 - 2), r.uniform(z0 + 2, z1 - 2))
            self.land.prop("bush", p, r.uniform(0, 360), (r.uniform(0.8, 1.4),) * 3, reach=SMALL_REACH)

    def farmstead(self, f):
        """House, barn, silo and shed round a yard, with trees behind."""
        r = self.rnd
        x0, z0, x1, z1 = f
        c = ((x0 + x1) / 2, (z0 + z1) / 2)
        yaw = r.choice([0, 90, 180, 270])
        self.land.patch("Yard", c, yaw, 26, 22)
        for name, off, turn in (("house", (-8, 14), 180), ("barn", (9, 14), 180), ("silo", (17, 4), 0),
                                ("shed", (-12, -3), 90), ("windmill", (-20, 12), 0)):
            if name == "windmill" and r.random() < 0.5:
                continue
            p = geom.place(c, yaw, off)
            self.land.prop(name, p, yaw + turn)
        for k in range(r.randint(2, 4)):
            p = geom.place(c, yaw, (r.uniform(-20, 20), r.uniform(19, 22)))
            self.land.prop(r.choice(["tree", "tree", "birch"]), p, r.uniform(0, 360))
        for k in range(r.randint(2, 5)):
            p = geom.place(c, yaw, (r.uniform(2, 12), r.uniform(-8, 0)))
            self.land.prop("hay", p, r.uniform(0, 180), reach=SMALL_REACH)
        sides = [((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0))]
        for a, b in sides:
            if r.random() < 0.5:
                self.hedgerow(a, b)

    def inner(self):
        """Inside the level's own square: small fields, hedgerows and trees in the room the
        level leaves, well away from all it plays on."""
        r = self.rnd
        taken = []
        for _ in range(700):
            w, d = r.uniform(14, 40), r.uniform(14, 40)
            x0 = r.uniform(-INNER, INNER - w)
            z0 = r.uniform(-INNER, INNER - d)
            f = (x0, z0, x0 + w, z0 + d)
            if any(not (f[2] + 4 < g[0] or g[2] + 4 < f[0] or f[3] + 4 < g[1] or g[3] + 4 < f[1]) for g in taken):
                continue
            # the margin holds the widest tree of a hedgerow on the field's edge
            if not _rect_clear(self.k, f, margin=4.0):
                continue
            taken.append(f)
            self.field(f, hedge_p=0.75)
        # single trees and bushes where there is room, kept back from the ways: near the
        # chase camera a tree fills much of the screen, and fill is what a software
        # rasteriser runs short of
        for _ in range(120):
            p = (r.uniform(-INNER, INNER), r.uniform(-INNER, INNER))
            if any(g[0] - 3 < p[0] < g[2] + 3 and g[1] - 3 < p[1] < g[3] + 3 for g in taken):
                continue
            name = r.choice(["tree", "pine", "birch", "bush", "bush"])
            if self.k.clear(p, FOOTPRINT[name] + 10.0):
                reach = SMALL_REACH if name == "bush" else TREE_REACH
                self.land.prop(name, p, r.uniform(0, 360), (r.uniform(0.85, 1.3),) * 3, reach=reach)

    def hills(self):
        """Low hills along the area's edges that border the end of the world, a ring round
        all of it seen from the cut-in views and the outer ring roads."""
        r = self.rnd
        for side in self.edges:
            for k in range(6):
                t = -1 + (k + r.uniform(0.2, 0.8)) / 3
                if side in ("N", "S"):
                    p = (t * AREA_X, (AREA_Z + r.uniform(40, 90)) * (1 if side == "N" else -1))
                else:
                    p = ((AREA_X + r.uniform(40, 90)) * (1 if side == "E" else -1), t * AREA_Z)
                w = r.uniform(140, 240)
                self.land.hill(p, w, r.uniform(8, 18), w * r.uniform(0.5, 0.8),
                               0 if side in ("N", "S") else 90, r.choice(HILL_COLOURS))


def horizon(rnd):
    """Hills round the viewer at the end of the fog (in fractions of the far clip): the
    horizon shows land from any place and at any far clip."""
    land = Land()
    n = 34
    for k in range(n):
        a = 2 * math.pi * (k + rnd.uniform(-0.25, 0.25)) / n
        d = rnd.uniform(0.92, 0.97)
        w = rnd.uniform(0.6, 1.0)
        land.hill((d * math.sin(a), d * math.cos(a)), w, rnd.uniform(0.014, 0.032), w * 0.3,
                  math.degrees(a) + 90, rnd.choice(HILL_COLOURS))
    o = land.objects("Horizon")
    for c in o.comps:
        c["followView"] = True
    return o


def world_land(mode, areas, extra_objects=()):
    """The landscape of one gameplay scene: `areas` maps an area's origin to the levels that
    play there. Returns (the Landscape object, problems)."""
    rnd = random.Random(f"{SEED}-{mode}")
    xs = sorted({o[0] for o in areas})
    zs = sorted({o[1] for o in areas})
    chunks = []
    problems = []
    for origin in sorted(areas):
        levels = areas[origin]
        extra = [(o, (0.0 - origin[0], 0.0 - origin[1])) for o in extra_objects]
        keep = keepout_of(levels, extra)
        edges = [s for s, cond in (("W", origin[0] == xs[0]), ("E", origin[0] == xs[-1]),
                                   ("S", origin[1] == zs[0]), ("N", origin[1] == zs[-1])) if cond]
        land = Land()
        AreaLand(land, keep, rnd, edges).fill()
        problems += check(land, keep, levels)
        name = f"Area{int(origin[0])}_{int(origin[1])}".replace("-", "m")
        o = land.objects(name)
        o.pos = [origin[0], 0, origin[1]]
        chunks.append(o)
    chunks.append(horizon(rnd))
    return O("Landscape", note="drawn only: tools/scenegen/landscape.py", children=chunks), problems


def check(land, keep, levels):
    """Every prop of an area keeps clear of the ways its levels drive and of all they place."""
    problems = []
    where = ", ".join(f"{L.mode} level {L.n + 1}" for L in levels)
    for x, z, r in land.placed:
        p = (x, z)
        if max(abs(x), abs(z)) < RING + 10 and max(abs(x), abs(z)) > INNER + 0.01:
            problems.append(f"{where}: a landscape prop at {p} stands by the ring road")
        if max(abs(x), abs(z)) >= RING:
            continue
        d = keep.way_distance(p)
        if d < r + WAY_CLEAR - 0.01:
            problems.append(f"{where}: a landscape prop at ({x:.1f}, {z:.1f}) is {d:.1f} m from a way")
    return problems
