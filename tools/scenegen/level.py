# SPDX-License-Identifier: GPL-3.0-or-later
"""The level builder: a level root with its fixed children, its course, fields, failure
zones, bystanders and scenery, and the autopilot's route through it. Everything is placed
in the level's own frame (its root sits at the centre of the level's area), and the
builder checks that the vehicle's way keeps clear of everything solid and of the failure
zones it is not meant to touch."""

import math

import geom
from emit import O, Quoted
from parts import (PATCH_X, PATCH_Z, R, RING, anim, box_collider, circle, part, v3)
from vehicles import turning_sweep

LANE_LEAD = 8.0        # straight driving before the first and after the last row of a lane
LANE_TURN = 7.5        # radius of the headland turns
LANE_SPEED = 24.0      # km/h on the lanes
TURN_SPEED = 11.0      # km/h in the headland turns
CLEAR = 3.5            # metres between the vehicle's way and anything solid (beyond the
                       # vehicle's own half width and the trolley's swing)
FAIL_CLEAR = 4.0       # metres between the way and a failure zone it should not enter
COURSE_NEAR = 9.0      # metres from the route within which it passes a course point
HAZARD_LANE_GAP = 3.0  # metres of grass between a drawn lane's edge and a failure zone, in
                       # the first levels of a mode, where a new player still learns to steer
FAIR_LEVELS = 3        # how many levels of each mode keep that gap
COURSE_POINTS = {"Coin", "Checkpoint", "TaskStart", "Finish", "GateTrigger"}
# Metres from a field's working area to its fence on every side: the turning circle of the
# largest vehicle with its widest implement at the headland speed, and a little.
TURN_ROOM = math.ceil(turning_sweep(TURN_SPEED) + 0.5)


def field_fence_corners(origin, yaw, cols, rows):
    """The corners of the fence round a field (as Level.field lays it out), in the level's
    frame: TURN_ROOM beyond its crop patches at the sides, beyond the headland turns at its
    ends (which leaves more than TURN_ROOM there too)."""
    length = (rows - 1) * PATCH_Z
    x0, x1 = -PATCH_X / 2 - TURN_ROOM, PATCH_X * (cols - 1) + PATCH_X / 2 + TURN_ROOM
    z0, z1 = -LANE_LEAD - LANE_TURN - 6.0, length + LANE_LEAD + LANE_TURN + 6.0
    return [geom.place(origin, yaw, p) for p in ((x0, z0), (x1, z0), (x1, z1), (x0, z1))]


def field_gate(cols):
    """The gateway in the near side of a field's fence (side 0 of field_fence_corners), as
    metres along that side: all of it. A vehicle that has left the field that way comes
    straight back in from anywhere in front of it; beside a gate it would meet the fence
    and stand there pushing towards the field beyond."""
    return (0.0, PATCH_X * cols + 2 * TURN_ROOM)


class Level:
    def __init__(self, mode, n, origin, title):
        self.mode = mode
        self.n = n
        self.origin = origin
        self.title = title
        self.farming = mode == "farming"
        self.slots = {}
        self.extra = []
        self.scenery = []       # for the scenery template's group of this area
        self.solids = []        # (kind, data, what): for the clearance checks
        self.fails = []         # (kind, data, what)
        self.hazards = []       # (word, kind, data): what each failure zone is called in play
        self.lanes_drawn = []   # (polyline, drawn pieces) of each farm track
        self.ways = []          # polylines the vehicle drives, in the level's frame
        self.legs = []          # route legs
        self.fail_legs = []
        self.markers = {}       # dmmy_Pos index -> (point, yaw)
        self.start = None
        self.names = set()
        self.course = []        # points of the course that are not slots of their own
        self.task = ""          # the task text of the level's instruction panel
        self.plan = None        # what the level does: its LevelPlan (plans.py)
        self.course_problems = []
        self.fields = []        # (name, origin, yaw, working area (x0, x1, z0, z1) in its frame)

    # ---- tags of the mode
    def tag(self, farming_tag):
        if self.farming:
            return farming_tag
        return {"Coin": "Coin_Wheat", "Destroyeee": "Destroyeee_Wheat", "Plough": "Plough_Wheat",
                "Harvest": "Harvest_Wheat"}.get(farming_tag, farming_tag)

    def path(self):
        return f"/Levels/Level{self.n}"

    # ---- points of the course
    def coin(self, p, name):
        return O(name, use="Coin", tag=None if self.farming else "Coin_Wheat", pos=v3(p))

    def coins(self, pts, start=18.0, every=13.0, end=10.0, prefix="Coin", avoid=()):
        out = []
        total = geom.length(pts)
        s = start
        k = 0
        while s < total - end:
            p, _ = geom.at(pts, s)
            if all(geom.dist(p, a) > 4.0 for a in avoid):
                out.append(self.coin(p, f"{prefix}{k}"))
                k += 1
            s += every
        return out

    def checkpoint(self, pts, s, name):
        p, yaw = geom.at(pts, s)
        return O(name, use="Checkpoint", pos=v3(p), rot=[0, round(yaw, 1), 0]), p

    def point(self, template, p, yaw, name, tag=None):
        return O(name, use=template, tag=tag, pos=v3(p), rot=[0, round(yaw, 1), 0])

    def task_start(self, p, yaw, name="TaskStart"):
        return self.point("TaskStart", p, yaw, name, None if self.farming else "Destroyeee_Wheat")

    def finish(self, p, yaw, name="Finish"):
        return self.point("Finish", p, yaw, name)

    # ---- failure zones
    def pond(self, p, r, name="Pond", first=False):
        self.fails.append(("circle", (p, r), name))
        self.hazards.append(("pond", "circle", (p, r)))
        return O(name, use="Pond", pos=v3(p), scale=[r, 1, r])

    def ditch(self, a, b, width, name="Ditch"):
        c = geom.lerp(a, b, 0.5)
        yaw = geom.heading(a, b)
        self.fails.append(("segment", (a, b, width / 2), name))
        self.hazards.append(("river" if name == "River" else "ditch", "segment", (a, b, width / 2)))
        return O(name, use="Ditch", pos=v3(c), rot=[0, round(yaw, 1), 0],
                 scale=[width, 1, round(geom.dist(a, b), 2)])

    def cliff(self, c, yaw, width, depth, name="QuarryEdge"):
        # the edge faces -z of its frame; the pit lies behind it
        a = geom.place(c, yaw, (-width / 2, 0))
        b = geom.place(c, yaw, (width / 2, 0))
        self.fails.append(("rect", (c, yaw, width / 2, depth / 2), name))
        self.hazards.append(("quarry edge", "rect", (c, yaw, width / 2, depth / 2)))
        return O(name, use="Cliff", pos=v3(c), rot=[0, round(yaw, 1), 0], scale=[width, 1, depth])

    # ---- solid things, for the checks
    def solid_circle(self, p, r, what):
        self.solids.append(("circle", (p, r), what))

    def solid_segment(self, a, b, half, what):
        self.solids.append(("segment", (a, b, half), what))

    def thing(self, template, p, yaw=0.0, r=1.0, name=None, scale=None, scenery=True):
        """A solid piece of scenery of radius r (its footprint's half diagonal)."""
        name = name or self.unique(template)
        o = O(name, use=template, pos=v3(p), rot=[0, round(yaw, 1), 0] if yaw else None, scale=scale)
        self.solid_circle(p, r, f"{template} {name}")
        if scenery:
            self.scenery.append(o)
        return o

    def unique(self, base):
        k = 0
        while f"{base}{k}" in self.names:
            k += 1
        self.names.add(f"{base}{k}")
        return f"{base}{k}"

    def trees(self, pts, kind="Tree"):
        return [self.thing(kind, p, r=0.8) for p in pts]

    def fence(self, a, b, name=None, scenery=True, gaps=()):
        """A fence line from a to b, a solid of its own."""
        n = max(1, int(round(geom.dist(a, b) / 2.0)))
        d = geom.dist(a, b)
        u = ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
        start = (a[0] + u[0], a[1] + u[1])
        yaw = math.degrees(math.atan2(-u[1], u[0]))
        name = name or self.unique("Fence")
        o = O(name, pos=v3(start), rot=[0, round(yaw, 2), 0],
              comps=[box_collider([2 * n, 1.2, 0.3], center=[n - 1, 0.6, 0])],
              grid={"count": [n, 1], "spacing": [2, 1], "cell": O(None, use="FenceSection")})
        self.solid_segment(a, b, 0.3, f"fence {name}")
        if scenery:
            self.scenery.append(o)
        return o

    def fence_loop(self, corners, gap_side=None, gap=(0.0, 0.0), scenery=True, prefix="Fence"):
        """Fences round a polygon; side k (corners[k] to corners[k+1]) may have a gap
        from `gap[0]` to `gap[1]` metres along it."""
        out = []
        for k in range(len(corners)):
            a, b = corners[k], corners[(k + 1) % len(corners)]
            if k == gap_side:
                d = geom.dist(a, b)
                g0, g1 = gap
                if g0 > 2:
                    out.append(self.fence(a, geom.lerp(a, b, g0 / d), scenery=scenery))
                if d - g1 > 2:
                    out.append(self.fence(geom.lerp(a, b, g1 / d), b, scenery=scenery))
            else:
                out.append(self.fence(a, b, scenery=scenery))
        return out

    # ---- bystanders
    def paddock(self, c, yaw, horses=1, name="Paddock"):
        """A fenced paddock 20 x 12 m with horses walking round it."""
        hw, hd = 10.0, 6.0
        corners = [geom.place(c, yaw, p) for p in ((-hw, -hd), (hw, -hd), (hw, hd), (-hw, hd))]
        fences = [self.fence(corners[k], corners[(k + 1) % 4], scenery=False) for k in range(4)]
        kids = [O(f"Horse{k}", use="Horse", pos=[-7 + 7 * k, 0, -3 + 6 * (k % 2)]) for k in range(horses)]
        group = O(name, pos=v3(c), rot=[0, round(yaw, 1), 0], children=kids)
        return [group] + fences

    def farmer(self, a, yaw, name="Farmer"):
        """A farmer walking 24 m along `yaw` from a and back."""
        b = geom.place(a, yaw, (0, 24))
        self.solid_segment(a, b, 0.5, f"farmer {name}")
        return O(name + "Walk", pos=v3(a), rot=[0, round(yaw, 1), 0],
                 children=[O(name, use="Farmer")])

    # ---- fields
    def field(self, name, origin, yaw, cols, rows, patch, strips="lanes", fence=True, lanes_leg=True,
              lanes=0, entry_gap=True, patches=True):
        """A field of crop patches in a grid (cell (ix, iz) at x = 3 ix, z = 1.5 iz of the
        field's frame), with a plough strip along each lane and the lane pattern that
        works it. Returns (group, lanes leg, marker pose at the field's entrance)."""
        length = (rows - 1) * PATCH_Z
        kids = []
        if patches:
            cell = O(None, use=patch, tag=None if self.farming else "Harvest_Wheat")
            kids.append(O("Crop", grid={"count": [cols, rows], "spacing": [PATCH_X, PATCH_Z], "cell": cell}))
        if strips == "lanes" or strips == "seen":
            cell = O(None, use="StripSeen" if strips == "seen" else "Strip",
                     tag=None if self.farming else "Plough_Wheat",
                     pos=[0, 0, round(length / 2, 3)], scale=[1, 1, round(length + PATCH_Z, 3)])
            kids.append(O("Strips", grid={"count": [cols, 1], "spacing": [PATCH_X, 1], "cell": cell}))
        elif strips == "one":
            # one strip under the whole field and its headlands
            w = PATCH_X * cols + 8
            d = length + 2 * (LANE_LEAD + LANE_TURN) + 6
            kids.append(O("Strip", use="Strip", tag=None if self.farming else "Plough_Wheat",
                          pos=[round(PATCH_X * (cols - 1) / 2, 3), 0, round(length / 2, 3)],
                          scale=[round(w / PATCH_X, 3), 1, round(d, 3)]))
        group = O(name, pos=v3(origin), rot=[0, round(yaw, 1), 0], children=kids)
        # its fence, clear of the headland turns
        corners = field_fence_corners(origin, yaw, cols, rows)
        self.fields.append((name, origin, yaw, (-PATCH_X / 2, PATCH_X * (cols - 1) + PATCH_X / 2,
                                                -PATCH_Z / 2, length + PATCH_Z / 2)))
        out = [group]
        if fence:
            out += self.fence_loop(corners, gap_side=0 if entry_gap else None, gap=field_gate(cols))
        # the way the lanes take, for the checks
        local = geom.lanes_path(cols, PATCH_X, length, LANE_LEAD, LANE_TURN, lanes=lanes)
        self.ways.append([geom.place(origin, yaw, p) for p in local])
        leg = None
        if lanes_leg:
            leg = O(name + "Lanes", pos=v3(origin), rot=[0, round(yaw, 1), 0],
                    comps=[{"type": "AutopilotLanes", "count": cols, "spacing": PATCH_X, "length": round(length, 3),
                            "lead": LANE_LEAD, "turnRadius": LANE_TURN, "speed": LANE_SPEED,
                            "turnSpeed": TURN_SPEED, "lanes": lanes}])
            leg.way = self.ways[-1]
        entry = (geom.place(origin, yaw, (0, -LANE_LEAD - 5)), yaw)
        return out, leg, entry

    def field_ground(self, name, origin, yaw, cols, rows, material, active=True, extra=()):
        """A plane under a field (and its headlands)."""
        length = (rows - 1) * PATCH_Z
        w = PATCH_X * cols + 6
        d = length + 2 * (LANE_LEAD + LANE_TURN) + 4
        c = geom.place(origin, yaw, (PATCH_X * (cols - 1) / 2, length / 2))
        return O(name, active=active if not active else None, pos=v3(c, 0.005), rot=[0, round(yaw, 1), 0],
                 comps=[R("plane", material=material, shadow=False)], scale=[round(w, 2), 1, round(d, 2)],
                 children=list(extra))

    # ---- the route
    def leg(self, name, pts, speed=0.0, carried=False, hold=0.0, check=True):
        self.legs.append(self._leg(name, pts, speed, carried, hold))
        if check:
            self.ways.append(pts)
        return self.legs[-1]

    def _leg(self, name, pts, speed, carried, hold):
        c = {"type": "AutopilotLeg", "points": [v3(p) for p in _simplify(pts)]}
        way = list(pts)
        if speed:
            c["speed"] = speed
        if carried:
            c["carried"] = True
        if hold:
            c["hold"] = hold
        o = O(name, comps=[c])
        o.way = way
        return o

    def lanes_leg(self, leg):
        self.legs.append(leg)

    def fail_leg(self, name, pts, speed=0.0):
        self.fail_legs.append(self._leg(name, pts, speed, False, 0.0))

    # ---- the checks
    def check(self):
        problems = []
        for way in self.ways:
            dense = geom.densify(way, 1.0)
            for kind, data, what in self.solids:
                d = min(_clearance(kind, data, p) for p in dense)
                if d < CLEAR + 1.6:
                    problems.append(f"{self.mode} level {self.n}: the way passes {d:.1f} m from {what}")
            for kind, data, what in self.fails:
                d = min(_clearance(kind, data, p) for p in dense)
                if d < FAIL_CLEAR + 1.2:
                    problems.append(f"{self.mode} level {self.n}: the way passes {d:.1f} m from {what}")
            for p in dense:
                if max(abs(p[0]), abs(p[1])) > RING - 8:
                    problems.append(f"{self.mode} level {self.n}: the way reaches the ring road at {p}")
                    break
        return problems

    # ---- failure zones seen coming, and kept fair
    def hazard_marks(self):
        """Reeds round each pond, marker posts along each ditch and quarry edge, and a danger
        sign between each zone and the nearest drawn lane: drawing only, nothing solid."""
        kids = []
        for k, (word, kind, data) in enumerate(self.hazards):
            if kind == "circle":
                c, r = data
                n = max(8, int(2 * math.pi * r / 3.0))
                for i in range(n):
                    a = 2 * math.pi * (i + 0.3 * (i % 2)) / n
                    kids.append(O(f"Reeds{k}_{i}", use="Reeds", pos=v3((c[0] + (r + 0.35) * math.sin(a),
                                                                       c[1] + (r + 0.35) * math.cos(a))),
                                  rot=[0, (37 * i) % 360, 0]))
            elif kind == "segment":
                a, b, half = data
                n = max(2, int(geom.dist(a, b) / 5.0) + 1)
                for side in (-1, 1):
                    for i in range(n):
                        p, yaw = geom.at([a, b], geom.dist(a, b) * i / (n - 1))
                        kids.append(O(f"Post{k}_{side + 1}{i}", use="HazardPost",
                                      pos=v3(geom.place(p, yaw, (side * (half + 0.45), 0)))))
            else:
                c, yaw, hw, hd = data
                n = max(2, int(2 * hw / 4.0) + 1)
                for i in range(n):
                    kids.append(O(f"Post{k}_{i}", use="HazardPost",
                                  pos=v3(geom.place(c, yaw, (-hw + 2 * hw * i / (n - 1), -hd - 0.5)))))
            sign = self._sign_place(kind, data)
            if sign:
                p, yaw = sign
                kids.append(O(f"Sign{k}", use="Sign", pos=v3(p), rot=[0, round(yaw, 1), 0]))
        return O("HazardMarks", note="what shows each failure zone from the lane (drawn only)", children=kids)

    def _sign_place(self, kind, data):
        """Beside the zone where it comes nearest to a drawn lane, facing the way in."""
        best = None
        for pts, _ in self.lanes_drawn:
            dense = geom.densify(pts, 1.0)
            for a, q in zip(dense, dense[1:]):
                d = _clearance(kind, data, q)
                if best is None or d < best[0]:
                    best = (d, q, geom.heading(a, q))
        if best is None:
            return None
        d, q, along = best
        n = _nearest_on(kind, data, q)
        u = ((q[0] - n[0]) / max(d, 1e-6), (q[1] - n[1]) / max(d, 1e-6))
        # its board faces a driver coming along the lane
        return (n[0] + u[0] * 1.6, n[1] + u[1] * 1.6), along + 180.0

    def hazard_problems(self):
        """A failure zone of the first levels stands HAZARD_LANE_GAP clear of the edge of
        every piece of lane that is drawn; every level's instruction text names each kind
        of zone it holds."""
        problems = []
        edges = [p for _, pieces in self.lanes_drawn for piece in pieces for p in _outline(*piece)]
        if self.n < FAIR_LEVELS and edges:
            for word, kind, data in self.hazards:
                gap = min(_clearance(kind, data, p) for p in edges)
                if gap < HAZARD_LANE_GAP:
                    problems.append(f"{self.mode} level {self.n + 1}: the {word} is {gap:.1f} m from the "
                                    f"edge of the lane (at least {HAZARD_LANE_GAP:.0f} m)")
        text = self.task.lower()
        for word in sorted({w for w, _, _ in self.hazards}):
            if word not in text:
                problems.append(f"{self.mode} level {self.n + 1}: the instruction panel does not name the {word}")
        return problems

    def turning_room(self):
        """Every fence of the level stands at least the turning circle (turning_sweep at the
        headland speed) from each field's working area: the problems where one does not."""
        need = turning_sweep(TURN_SPEED)
        problems = []
        for name, origin, yaw, (x0, x1, z0, z1) in self.fields:
            for kind, data, what in self.solids:
                if kind != "segment" or not what.startswith("fence"):
                    continue
                a, b, half = data
                d = min(_rect_dist(geom.rotate((p[0] - origin[0], p[1] - origin[1]), -yaw), x0, x1, z0, z1)
                        for p in geom.densify([a, b], 0.5)) - half
                if d < need:
                    problems.append(f"{self.mode} level {self.n}: {what} stands {d:.1f} m from the "
                                    f"working area of {name}, less than the {need:.1f} m the largest "
                                    "vehicle with its implement needs to turn")
        return problems

    # ---- the course's order
    def course_order(self, kids):
        """The course points under the level's children (paths from the root, points in
        the level's frame), in the order the route's legs pass them: a point sits where
        the route first comes within COURSE_NEAR metres of it."""
        found = []

        def walk(o, base, at):
            if o.name is None:
                return
            path = f"{base}/{o.name}"
            p = at
            if o.pos is not None:
                if o.rot is not None and o.use not in COURSE_POINTS and o.children:
                    return  # no course point sits in a turned group
                p = (at[0] + o.pos[0], at[1] + o.pos[2])
            if o.use in COURSE_POINTS:
                found.append((path, p))
                return
            for ch in o.children:
                walk(ch, path, p)

        for o in kids:
            walk(o, self.path(), (0.0, 0.0))
        route = []
        for leg in self.legs:
            route.extend(geom.densify(leg.way, 1.0))
        order, problems = [], []
        for k, (path, p) in enumerate(found):
            hit = None
            for i, q in enumerate(route):
                if geom.dist(p, q) < COURSE_NEAR:
                    hit = i
                    # on to the nearest point of this pass
                    while hit + 1 < len(route) and geom.dist(p, route[hit + 1]) < geom.dist(p, route[hit]):
                        hit += 1
                    break
            if hit is None:
                problems.append(f"{self.mode} level {self.n}: the route never comes near {path}")
                hit = len(route)
            order.append((hit, k, path))
        self.course_problems = problems
        return [path for _, _, path in sorted(order)]

    # ---- the root
    def root(self, slot_count):
        kids = []
        assert sorted(self.slots) == list(range(len(self.slots))), self.title
        assert len(self.slots) >= slot_count or self.n > 2 or self.farming, self.title
        for i in range(len(self.slots)):
            kids.append(self.slots[i])
        kids.extend(self.extra)
        if self.hazards:
            kids.append(self.hazard_marks())
        if self.markers:
            kids.append(O("Markers", children=[O(f"Marker{k}", pos=v3(p), rot=[0, round(y, 1), 0])
                                               for k, (p, y) in sorted(self.markers.items())]))
        kids.append(O("Autopilot", children=self.legs + self.fail_legs))
        base = self.path() + "/Autopilot/"
        route = {"type": "AutopilotRoute", "legs": [base + l.name for l in self.legs],
                 "failLegs": [base + l.name for l in self.fail_legs]}
        course = {"type": "CourseRoute", "points": self.course_order(kids), "task": Quoted(self.task)}
        return O(f"Level{self.n}", active=False, pos=v3(self.origin), note=self.title,
                 comps=[route, course, self.plan], children=kids)


def _simplify(pts, tol=0.05):
    """The polyline without the points that lie on the line through their neighbours."""
    out = [pts[0]]
    for i in range(1, len(pts) - 1):
        if geom.seg_dist(pts[i], out[-1], pts[i + 1]) > tol:
            out.append(pts[i])
    out.append(pts[-1])
    return out


def _outline(c, yaw, width, length, step=0.25):
    """Points round the edge of a drawn rectangle (centre, yaw, width across, length along)."""
    hw, hl = width / 2, length / 2
    corners = [(-hw, -hl), (hw, -hl), (hw, hl), (-hw, hl), (-hw, -hl)]
    return [geom.place(c, yaw, q) for q in geom.densify(corners, step)]


def _nearest_on(kind, data, p):
    """The point of a failure zone's footprint nearest to p (p itself when inside)."""
    if kind == "circle":
        c, r = data
        d = geom.dist(p, c)
        if d <= r:
            return p
        return (c[0] + (p[0] - c[0]) * r / d, c[1] + (p[1] - c[1]) * r / d)
    if kind == "segment":
        a, b, half = data
        ab = (b[0] - a[0], b[1] - a[1])
        t = max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)))
        m = (a[0] + ab[0] * t, a[1] + ab[1] * t)
        return _nearest_on("circle", (m, half), p)
    c, yaw, hw, hd = data
    q = geom.rotate((p[0] - c[0], p[1] - c[1]), -yaw)
    q = (max(-hw, min(hw, q[0])), max(-hd, min(hd, q[1])))
    r = geom.rotate(q, yaw)
    return (c[0] + r[0], c[1] + r[1])


def _rect_dist(q, x0, x1, z0, z1):
    dx = max(x0 - q[0], 0.0, q[0] - x1)
    dz = max(z0 - q[1], 0.0, q[1] - z1)
    return math.hypot(dx, dz)


def _clearance(kind, data, p):
    if kind == "circle":
        c, r = data
        return geom.dist(p, c) - r
    if kind == "segment":
        a, b, half = data
        return geom.seg_dist(p, a, b) - half
    if kind == "rect":
        c, yaw, hw, hd = data
        q = geom.rotate((p[0] - c[0], p[1] - c[1]), -yaw)
        dx = max(abs(q[0]) - hw, 0.0)
        dz = max(abs(q[1]) - hd, 0.0)
        return math.hypot(dx, dz)
    raise ValueError(kind)
