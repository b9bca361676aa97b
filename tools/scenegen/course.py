# SPDX-License-Identifier: GPL-3.0-or-later
"""Pieces that every level's course is made of: the way with its track, coins and
checkpoints, the start, and the scenery that lines it."""

import geom
from emit import O
from parts import R, part, v3


def track_pieces(pts, width=5.0):
    """The drawn pieces of a farm track along a way: one rectangle (centre, yaw, width,
    length) for every stretch that runs straight, a few round each bend."""
    groups = [[pts[0], pts[1]]]
    for p in pts[2:]:
        g = groups[-1]
        if abs(_turn(geom.heading(g[0], g[-1]), geom.heading(g[-1], p))) < 4.0:
            g.append(p)
        else:
            groups.append([g[-1], p])
    out = []
    for g in groups:
        a, b = g[0], g[-1]
        if geom.dist(a, b) < 0.5:
            continue
        out.append((geom.lerp(a, b, 0.5), round(geom.heading(a, b), 1), width, round(geom.dist(a, b) + 1.0, 2)))
    return out


def track(pts, width=5.0, material="Track", name="Track", y=0.008):
    """The surface of a farm track along a way (drawn only)."""
    kids = [O(f"Piece{k}", use="TrackPiece" if material == "Track" else "RoadPiece",
              pos=v3(c, y), rot=[0, yaw, 0], scale=[w, 1, length])
            for k, (c, yaw, w, length) in enumerate(track_pieces(pts, width))]
    return O(name, children=kids)


def _turn(a, b):
    d = (b - a + 180.0) % 360.0 - 180.0
    return d


class Course:
    """The way from the start to the level's goal, with what lies along it."""

    def __init__(self, L, raw, radius=14.0, name="Way"):
        self.L = L
        self.raw = raw
        self.pts = geom.smooth(raw, radius, 2.0)
        self.length = geom.length(self.pts)
        self.name = name

    def at(self, frac):
        return geom.at(self.pts, self.length * frac)

    def checkpoints(self, fracs, prefix="Checkpoint"):
        out, where = [], []
        for k, f in enumerate(fracs):
            o, p = self.L.checkpoint(self.pts, self.length * f, f"{prefix}{k}")
            out.append(o)
            where.append(p)
        return out, where

    def coins(self, avoid=(), start=18.0, every=13.0, end=12.0, prefix="Coin"):
        return self.L.coins(self.pts, start=start, every=every, end=end, prefix=prefix, avoid=avoid)

    def track(self, width=5.0, material="Track", name=None):
        self.L.lanes_drawn.append((self.pts, track_pieces(self.pts, width)))
        return track(self.pts, width, material, name or (self.name + "Track"))

    def leg(self, speed=0.0, carried=False, hold=0.0, extend=6.0):
        """The autopilot's leg along this way, on past its end by `extend` metres (through
        the goal's trigger)."""
        pts = list(self.pts)
        if extend:
            a, b = pts[-2], pts[-1]
            d = geom.dist(a, b)
            pts.append((b[0] + (b[0] - a[0]) / d * extend, b[1] + (b[1] - a[1]) / d * extend))
        return self.L.leg(self.name, pts, speed=speed, carried=carried, hold=hold)

    def end(self, back=4.0):
        """A point `back` metres before the end, and the way's heading there."""
        return geom.at(self.pts, self.length - back)


def start(L, p, yaw):
    L.start = (p, yaw)
    return O("Start", pos=v3(p), rot=[0, round(yaw, 1), 0], note="strtpos of this level")
