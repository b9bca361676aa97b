# SPDX-License-Identifier: GPL-3.0-or-later
"""Ground-plane geometry of the courses: points are (x, z); a yaw in degrees turns +z
towards +x, as the engine does."""

import math


def rotate(p, yaw):
    a = math.radians(yaw)
    c, s = math.cos(a), math.sin(a)
    x, z = p
    return (x * c + z * s, -x * s + z * c)


def place(origin, yaw, p):
    """A point of a frame at `origin` turned by `yaw`, in the frame's parent."""
    r = rotate(p, yaw)
    return (origin[0] + r[0], origin[1] + r[1])


def heading(a, b):
    """The yaw that faces from a to b."""
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def dist(a, b):
    return math.hypot(b[0] - a[0], b[1] - a[1])


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def smooth(points, radius, step=2.0):
    """The polyline with its corners rounded by arcs of `radius` (smaller where the legs
    are short), sampled about every `step` metres; the ends stay where they are."""
    pts = [tuple(p) for p in points]
    if len(pts) < 3:
        return densify(pts, step)
    out = [pts[0]]
    cur = pts[0]
    for i in range(1, len(pts) - 1):
        a, b, c = pts[i - 1], pts[i], pts[i + 1]
        d1 = (b[0] - a[0], b[1] - a[1])
        d2 = (c[0] - b[0], c[1] - b[1])
        l1, l2 = math.hypot(*d1), math.hypot(*d2)
        u1 = (d1[0] / l1, d1[1] / l1)
        u2 = (d2[0] / l2, d2[1] / l2)
        cosang = max(-1.0, min(1.0, u1[0] * u2[0] + u1[1] * u2[1]))
        turn = math.acos(cosang)
        if turn < 1e-3:
            continue
        r = radius
        t = r * math.tan(turn / 2)
        lim = min(l1, l2) * 0.45
        if t > lim:
            t = lim
            r = t / math.tan(turn / 2)
        p1 = (b[0] - u1[0] * t, b[1] - u1[1] * t)
        p2 = (b[0] + u2[0] * t, b[1] + u2[1] * t)
        out.extend(densify([cur, p1], step)[1:])
        # the arc from p1 to p2
        cross = u1[0] * u2[1] - u1[1] * u2[0]
        side = 1 if cross < 0 else -1  # +1: a right turn (towards +x of the way)
        nrm = (u1[1] * side, -u1[0] * side)
        ctr = (p1[0] + nrm[0] * r, p1[1] + nrm[1] * r)
        a0 = math.atan2(p1[0] - ctr[0], p1[1] - ctr[1])
        n = max(2, int(math.ceil(r * turn / step)))
        for k in range(1, n + 1):
            ang = a0 + side * turn * k / n
            out.append((ctr[0] + r * math.sin(ang), ctr[1] + r * math.cos(ang)))
        cur = p2
    out.extend(densify([cur, pts[-1]], step)[1:])
    return out


def densify(pts, step):
    out = [tuple(pts[0])]
    for a, b in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(dist(a, b) / step)))
        for k in range(1, n + 1):
            out.append(lerp(a, b, k / n))
    return out


def length(pts):
    return sum(dist(a, b) for a, b in zip(pts, pts[1:]))


def at(pts, s):
    """The point at distance s along the polyline, and the yaw of the way there."""
    for a, b in zip(pts, pts[1:]):
        d = dist(a, b)
        if s <= d or (a, b) == (pts[-2], pts[-1]):
            t = 0.0 if d < 1e-9 else min(1.0, max(0.0, s / d))
            return lerp(a, b, t), heading(a, b)
        s -= d
    return pts[-1], heading(pts[-2], pts[-1])


def seg_dist(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 < 1e-12 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / l2))
    return dist(p, (a[0] + t * dx, a[1] + t * dz))


def path_dist(p, pts):
    return min(seg_dist(p, a, b) for a, b in zip(pts, pts[1:]))


def nearest_s(pts, p):
    """Distance along the polyline of the point nearest to p."""
    best, best_s, s = 1e18, 0.0, 0.0
    for a, b in zip(pts, pts[1:]):
        d = seg_dist(p, a, b)
        if d < best:
            dx, dz = b[0] - a[0], b[1] - a[1]
            l2 = dx * dx + dz * dz
            t = 0.0 if l2 < 1e-12 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / l2))
            best, best_s = d, s + t * math.sqrt(l2)
        s += dist(a, b)
    return best_s


def lanes_path(count, spacing, length_, lead, radius, order="halves", lanes=0, step=1.0):
    """The way a lane pattern drives, in the pattern's own frame: lane i runs along +z at
    x = i * spacing from z = -lead to z = length + lead (or back), and the turns between
    lanes are quarter arcs of `radius` joined by a straight. Mirrors the autopilot's
    expansion of AutopilotLanes, so that the generator can keep scenery clear of it."""
    h = (count + 1) // 2
    seq = []
    if order == "halves":
        for i in range(h):
            seq.append(i)
            if i + h < count:
                seq.append(i + h)
    else:
        seq = list(range(count))
    if lanes:
        seq = seq[:lanes]
    pts = []
    lo, hi = -lead, length_ + lead
    for k, lane in enumerate(seq):
        x = lane * spacing
        up = k % 2 == 0
        a, b = ((x, lo), (x, hi)) if up else ((x, hi), (x, lo))
        seg = densify([a, b], step)
        pts.extend(seg if not pts else seg[1:])
        if k + 1 < len(seq):
            x2 = seq[k + 1] * spacing
            pts.extend(turn_path((x, b[1]), up, x2, radius, step))
    return pts


def turn_path(end, up, x2, radius, step):
    x, z = end
    gap = abs(x2 - x)
    side = 1 if x2 > x else -1
    fwd = 1 if up else -1
    r = min(radius, gap / 2)
    out = []
    # quarter arc from heading fwd (along z) to heading side (along x)
    cx, cz = x + side * r, z
    n = max(2, int(math.ceil(r * math.pi / 2 / step)))
    for k in range(1, n + 1):
        a = math.pi / 2 * k / n
        out.append((cx - side * r * math.cos(a), cz + fwd * r * math.sin(a)))
    straight_to = x2 - side * r
    out.extend(densify([out[-1], (straight_to, z + fwd * r)], step)[1:])
    cx2 = x2 - side * r
    for k in range(1, n + 1):
        a = math.pi / 2 * k / n
        out.append((cx2 + side * r * math.sin(a), z + fwd * r * math.cos(a)))
    return out
