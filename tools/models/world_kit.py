# SPDX-License-Identifier: GPL-3.0-or-later
"""Geometry helpers for the buildings, props and traffic (world_models.py).

Shapes are gathered as plain vertex and face lists in a Mesh and turned into one Blender
object at the end, one material slot per surface kind. That keeps a model to a few objects
(few draw calls in the game) without joining hundreds of Blender objects, and keeps every
coordinate under our own control, so that a build gives the same file every time.

Axes as in kit.py: metres, Z up, the front faces -Y, the left side is +X.
"""

import math
import random

import bpy

import kit


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def v_cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def v_dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def v_len(a):
    return math.sqrt(v_dot(a, a))


def v_norm(a):
    n = v_len(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def rot_z(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def rot_x(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


# Lathes are built about Z; these turn Z onto the axis asked for.
_AXIS = {
    "Z": lambda p: p,
    "X": lambda p: (p[2], p[1], -p[0]),
    "Y": lambda p: (p[0], p[2], -p[1]),
}


def _ico(subdiv):
    """Unit icosphere: 20 * 4**subdiv triangles, wound outward."""
    t = (1.0 + math.sqrt(5.0)) / 2.0
    verts = [v_norm(p) for p in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                                 (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
             (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdiv):
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                cache[key] = len(verts)
                verts.append(v_norm(v_mul(v_add(verts[a], verts[b]), 0.5)))
            return cache[key]

        nf = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = nf
    return verts, faces


class Mesh:
    """Geometry of one exported object. Each add method takes a material (mat below)."""

    def __init__(self, name, origin=(0.0, 0.0, 0.0)):
        self.name = name
        self.origin = origin
        self.verts = []
        self.faces = []
        self.face_mat = []
        self.face_smooth = []
        self.mats = []

    def _mat_index(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def add(self, verts, faces, mat, smooth=False):
        # A part wound inside out would vanish in the game, which culls back faces.
        if _volume(verts, faces) < -1e-9:
            raise ValueError(f"{self.name}: a part in {mat.name} faces inward")
        base = len(self.verts)
        self.verts += [tuple(float(c) for c in v) for v in verts]
        mi = self._mat_index(mat)
        for f in faces:
            self.faces.append(tuple(base + i for i in f))
            self.face_mat.append(mi)
            self.face_smooth.append(smooth)
        return self

    # --- boxes and beams -------------------------------------------------------------

    def box(self, size, loc, mat, rz=0.0, rx=0.0, ry=0.0):
        sx, sy, sz = size[0] / 2, size[1] / 2, size[2] / 2
        pts = [(x, y, z) for x in (-sx, sx) for y in (-sy, sy) for z in (-sz, sz)]
        pts = [v_add(rot_z(rot_y(rot_x(p, rx), ry), rz), loc) for p in pts]
        return self.add(pts, _BOX_FACES, mat)

    def beam(self, a, b, w, h, mat, up=(0.0, 0.0, 1.0)):
        """A box from point a to point b, w across and h along 'up' (squared to the beam)."""
        d = v_sub(b, a)
        x = v_norm(d)
        if abs(v_dot(x, up)) > 0.98:
            up = (0.0, 1.0, 0.0) if abs(x[1]) < 0.9 else (1.0, 0.0, 0.0)
        y = v_norm(v_cross(up, x))
        z = v_cross(x, y)
        pts = []
        for t in (0.0, 1.0):
            for sy in (-0.5, 0.5):
                for sz in (-0.5, 0.5):
                    pts.append(v_add(v_add(a, v_mul(d, t)), v_add(v_mul(y, sy * w), v_mul(z, sz * h))))
        # the same corner order as a box whose first axis runs from a to b
        return self.add(pts, _BOX_FACES, mat)

    # --- solids of revolution ------------------------------------------------------

    def lathe(self, profile, mat, segs=16, loc=(0, 0, 0), axis="Z", mats=None, smooth=True, phase=0.0,
              scale=(1.0, 1.0)):
        """Turns a (radius, height) profile about an axis. The profile runs from the bottom up
        along the outside (radius 0 closes a pole), so faces point outward. mats gives a material
        per profile step when some bands differ."""
        turn = _AXIS[axis]
        verts, rings = [], []
        for r, h in profile:
            if r <= 1e-9:
                rings.append([len(verts)])
                verts.append((0.0, 0.0, h))
            else:
                ring = []
                for i in range(segs):
                    a = 2.0 * math.pi * (i + phase) / segs
                    ring.append(len(verts))
                    verts.append((r * math.cos(a) * scale[0], r * math.sin(a) * scale[1], h))
                rings.append(ring)
        verts = [v_add(turn(p), loc) for p in verts]
        if profile[0][0] <= 1e-9 and profile[-1][0] <= 1e-9:
            self._check_closed(verts, rings, segs)
        base = len(self.verts)
        self.verts += verts
        for k in range(len(rings) - 1):
            lo, hi = rings[k], rings[k + 1]
            if len(lo) == 1 and len(hi) == 1:
                continue
            mi = self._mat_index(mats[k] if mats else mat)
            for i in range(segs):
                j = (i + 1) % segs
                quad = [lo[i % len(lo)], lo[j % len(lo)], hi[j % len(hi)], hi[i % len(hi)]]
                face = []
                for q in quad:
                    if q not in face:
                        face.append(q)
                self.faces.append(tuple(base + q for q in face))
                self.face_mat.append(mi)
                self.face_smooth.append(smooth)
        return self

    def _check_closed(self, verts, rings, segs):
        faces = []
        for lo, hi in zip(rings, rings[1:]):
            for i in range(segs):
                j = (i + 1) % segs
                f = []
                for q in (lo[i % len(lo)], lo[j % len(lo)], hi[j % len(hi)], hi[i % len(hi)]):
                    if q not in f:
                        f.append(q)
                if len(f) >= 3:
                    faces.append(f)
        if _volume(verts, faces) < -1e-9:
            raise ValueError(f"{self.name}: a turned part faces inward (its profile runs top down)")

    def cylinder(self, r, depth, loc, mat, axis="Z", segs=12, r2=None, smooth=True):
        """Centred on loc along the axis; r2 tapers the far (+axis) end."""
        r2 = r if r2 is None else r2
        h = depth / 2
        return self.lathe([(0, -h), (r, -h), (r2, h), (0, h)], mat, segs, loc, axis, smooth=smooth)

    def tube(self, a, b, r1, r2, mat, segs=8, smooth=True, caps=True):
        """A round rod from a to b, radius r1 at a and r2 at b (a branch, a rung, a leg)."""
        d = v_sub(b, a)
        z = v_norm(d)
        up = (0.0, 0.0, 1.0) if abs(z[2]) < 0.9 else (1.0, 0.0, 0.0)
        x = v_norm(v_cross(up, z))
        y = v_cross(z, x)
        ln = v_len(d)
        prof = ([(0, 0)] if caps else []) + [(r1, 0), (r2, ln)] + ([(0, ln)] if caps and r2 > 0 else [])
        tmp = Mesh("tmp")
        tmp.lathe(prof, mat, segs, smooth=smooth)
        pts = [v_add(a, v_add(v_add(v_mul(x, p[0]), v_mul(y, p[1])), v_mul(z, p[2]))) for p in tmp.verts]
        return self.add(pts, tmp.faces, mat, smooth)

    def solid(self, verts, faces, mat, smooth=False):
        """Faces of a closed star-shaped solid in any winding; each is turned to face away from
        the middle."""
        c = v_mul(tuple(map(sum, zip(*verts))), 1.0 / len(verts))
        out = []
        for f in faces:
            p = [verts[i] for i in f]
            n = v_cross(v_sub(p[1], p[0]), v_sub(p[2], p[0]))
            fc = v_mul(tuple(map(sum, zip(*p))), 1.0 / len(p))
            out.append(tuple(reversed(f)) if v_dot(n, v_sub(fc, c)) < 0 else tuple(f))
        return self.add(verts, out, mat, smooth)

    def blob(self, radius, loc, mat, rnd, scale=(1, 1, 1), subdiv=1, jitter=0.18, smooth=True, flat_below=None):
        """A lumpy ball (foliage, stone); flat_below squashes what dips under that height."""
        verts, faces = _ico(subdiv)
        out = []
        for p in verts:
            k = radius * (1.0 + rnd.uniform(-jitter, jitter))
            q = v_add((p[0] * k * scale[0], p[1] * k * scale[1], p[2] * k * scale[2]), loc)
            if flat_below is not None and q[2] < flat_below:
                q = (q[0], q[1], flat_below + (q[2] - flat_below) * 0.15)
            out.append(q)
        return self.add(out, faces, mat, smooth)

    def rock(self, radius, loc, mat, rnd, scale=(1, 1, 1), subdiv=1, cuts=5, ground=0.0):
        """A stone: a lumpy ball cut by a few random planes, which leaves the flat faces of a
        broken rock instead of a round pebble."""
        verts, faces = _ico(subdiv)
        pts = [(p[0] * radius * (1 + rnd.uniform(-0.12, 0.12)), p[1] * radius * (1 + rnd.uniform(-0.12, 0.12)),
                p[2] * radius * (1 + rnd.uniform(-0.12, 0.12))) for p in verts]
        for _ in range(cuts):
            n = v_norm((rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-0.3, 1)))
            d = radius * rnd.uniform(0.55, 0.8)
            pts = [v_sub(p, v_mul(n, v_dot(p, n) - d)) if v_dot(p, n) > d else p for p in pts]
        out = []
        for p in pts:
            q = v_add((p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]), loc)
            # sunk into the ground, the buried part cut off flat
            out.append((q[0], q[1], max(q[2], ground)))
        return self.add(out, faces, mat, smooth=False)

    # --- extrusions ----------------------------------------------------------------

    def prism(self, profile, a0, a1, mat, axis="Y", smooth=False):
        """Extrudes a convex (u, z) outline, counter-clockwise with u to the right and z up,
        from a0 to a1 along the axis (Y: u is x; X: u is y)."""
        n = len(profile)

        def at(u, z, a):
            return (u, a, z) if axis == "Y" else (a, u, z)

        pts = [at(u, z, a0) for u, z in profile] + [at(u, z, a1) for u, z in profile]
        faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
        for i in range(n):
            j = (i + 1) % n
            faces.append((i, j, n + j, n + i))
        # x then z turns the other way round Y than y then z round X: flip to face out.
        if axis == "Y":
            faces = [tuple(reversed(f)) for f in faces]
        return self.add(pts, faces, mat, smooth)

    def slab(self, poly, thick, mat, normal=None):
        """A flat convex polygon (3D points, counter-clockwise seen from its front) given a
        thickness behind it."""
        if normal is None:
            normal = v_norm(v_cross(v_sub(poly[1], poly[0]), v_sub(poly[2], poly[0])))
        back = [v_sub(p, v_mul(normal, thick)) for p in poly]
        n = len(poly)
        faces = [tuple(range(n)), tuple(reversed(range(n, 2 * n)))]
        for i in range(n):
            j = (i + 1) % n
            faces.append((j, i, n + i, n + j))
        return self.add(list(poly) + back, faces, mat)

    def thick_line(self, pts, thick, a0, a1, mat, axis="Y"):
        """A roof: the (u, z) polyline pts given a thickness above it, extruded along the
        axis. Corners are mitred so the panels meet without gaps."""
        n = len(pts)
        normals = []
        for i in range(n - 1):
            du, dz = pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]
            ln = math.hypot(du, dz)
            normals.append((-dz / ln, du / ln))
        top = []
        for i in range(n):
            if i == 0:
                nu, nz = normals[0]
            elif i == n - 1:
                nu, nz = normals[-1]
            else:
                a, b = normals[i - 1], normals[i]
                su, sz = a[0] + b[0], a[1] + b[1]
                k = 1.0 / max(0.2, (su * a[0] + sz * a[1]) / math.hypot(su, sz))
                ln = math.hypot(su, sz)
                nu, nz = su / ln * k, sz / ln * k
            top.append((pts[i][0] + nu * thick, pts[i][1] + nz * thick))
        # Each panel is its own convex quad prism; they share the mitred edges.
        for i in range(n - 1):
            quad = [pts[i], pts[i + 1], top[i + 1], top[i]]
            if _signed_area(quad) < 0:
                quad.reverse()
            self.prism(quad, a0, a1, mat, axis)
        return self

    # --- output --------------------------------------------------------------------

    def triangles(self):
        return sum(len(f) - 2 for f in self.faces)

    def emit(self, auto_smooth=45.0):
        """Creates the Blender object, its origin at self.origin (the pivot of a moving part)."""
        me = bpy.data.meshes.new(self.name)
        o = self.origin
        me.from_pydata([v_sub(v, o) for v in self.verts], [], self.faces)
        for m in self.mats:
            me.materials.append(m)
        for poly, mi, sm in zip(me.polygons, self.face_mat, self.face_smooth):
            poly.material_index = mi
            poly.use_smooth = sm
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(auto_smooth)
        # Box-projected texture coordinates, one unit a metre, so that a scene's texture on
        # a model's painted parts lies at the same scale on every face.
        uv = me.uv_layers.new(name="UVMap")
        for poly in me.polygons:
            n = poly.normal
            ax = max(range(3), key=lambda i: abs(n[i]))
            for li in poly.loop_indices:
                p = me.vertices[me.loops[li].vertex_index].co
                p = (p[0] + o[0], p[1] + o[1], p[2] + o[2])
                if ax == 0:
                    uv.data[li].uv = (p[1] * (1 if n[0] < 0 else -1), p[2])
                elif ax == 1:
                    uv.data[li].uv = (p[0] * (1 if n[1] > 0 else -1), p[2])
                else:
                    uv.data[li].uv = (p[0], p[1] * (1 if n[2] > 0 else -1))
        me.validate()
        me.update()
        ob = bpy.data.objects.new(self.name, me)
        ob.location = o
        bpy.context.scene.collection.objects.link(ob)
        return ob


_BOX_FACES = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]


def _volume(verts, faces):
    """Signed volume about the part's middle: positive when its faces point outward."""
    c = v_mul(tuple(map(sum, zip(*verts))), 1.0 / len(verts))
    vol = 0.0
    for f in faces:
        p = [v_sub(verts[i], c) for i in f]
        for k in range(1, len(p) - 1):
            vol += v_dot(p[0], v_cross(p[k], p[k + 1])) / 6.0
    return vol


def _signed_area(poly):
    s = 0.0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        s += a[0] * b[1] - b[0] * a[1]
    return s / 2


def rng(name):
    """The same random stream for a model on every build."""
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def tyre(m, radius, width, loc, rubber, rim, segs=16, lugs=0, hub=None):
    """A round tyre with a rim about the X axis: sidewalls, rounded shoulders and, with lugs,
    tread blocks across the crown."""
    r, w = radius, width / 2
    bead = r * 0.62
    m.lathe([(bead, -w * 0.9), (r * 0.86, -w), (r * 0.97, -w * 0.85), (r, -w * 0.55), (r, w * 0.55),
             (r * 0.97, w * 0.85), (r * 0.86, w), (bead, w * 0.9)], rubber, segs, loc, "X", smooth=True)
    # the rim: a dish inside the bead, with a hub
    m.lathe([(bead, w * 0.9), (bead * 0.96, w * 0.55), (bead * 0.42, w * 0.45), (bead * 0.3, w * 0.7),
             (0, w * 0.7)], rim, segs, loc, "X", smooth=False)
    m.lathe([(0, -w * 0.7), (bead * 0.3, -w * 0.7), (bead * 0.42, -w * 0.45), (bead * 0.96, -w * 0.55),
             (bead, -w * 0.9)], rim, segs, loc, "X", smooth=False)
    if hub is not None:
        m.cylinder(bead * 0.18, width * 0.9, loc, hub, axis="X", segs=8, smooth=False)
    for i in range(lugs):
        a = 2 * math.pi * i / lugs
        c, s = math.cos(a), math.sin(a)
        a2 = a + 0.16
        # a chevron lug: two short blocks meeting on the centre line
        for side in (-1, 1):
            p0 = (loc[0] + side * w * 0.05, loc[1] + c * r, loc[2] + s * r)
            p1 = (loc[0] + side * w * 0.85, loc[1] + math.cos(a2) * r, loc[2] + math.sin(a2) * r)
            m.beam(p0, p1, r * 0.1, r * 0.08, rubber, up=(0, c, s))
    return m


def wheel_nodes(places, radius, width, rubber, rim, segs=16, lugs=0, hub=None):
    """Wheels of their own, each named and with its origin at its hub, to spin about X.
    They share one mesh, which the file then holds once."""
    m = Mesh(places[0][0])
    tyre(m, radius, width, (0, 0, 0), rubber, rim, segs, lugs, hub)
    first = m.emit()
    first.location = places[0][1]
    for name, loc in places[1:]:
        o = bpy.data.objects.new(name, first.data)
        o.location = loc
        bpy.context.scene.collection.objects.link(o)


def mat(name, rgb, roughness=0.7, metallic=0.0):
    """A material of these models. Their parts are closed and face outward, so the files say
    single-sided and the game may cull back faces."""
    m = kit.material(name, rgb, roughness, metallic)
    m.use_backface_culling = True
    return m
