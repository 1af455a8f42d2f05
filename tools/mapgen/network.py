"""The street graph of one map and everything laid out from it: road surfaces, the AI
lanes with their waypoints, intersections with lights or stop signs, crossings, tunnels,
zones and scenery, written in the map file's form.

A street runs between two nodes along a polyline. Lanes keep to the driving side: on the
right of the direction of travel, or on the left where the map drives on the left.
Lanes end a setback before each intersection (where the stop line is) and are joined
across it by one corner waypoint per turning movement.

A two-way street may carry two lanes each way (a motorway): the outer lane, by the kerb,
is the street's lane as on any other street; the inner one, beside the middle, is for
passing and for turns to the far side. Only straight-on movements and turns to the far
side lead into or out of an inner lane, so that no turn cuts across the other lane.
"""
import math

import geometry as g

LIMIT_TAG = {30: "limit30", 50: "limit50", 70: "limit70", 90: "limit90", 100: "limit100",
             120: "limit_end"}


def r2(p):
    return [round(p[0], 2), round(p[1], 2)]


def box(p, d, size):
    return {"at": r2(p), "size": list(size), "yaw": g.yaw_of(d)}


class Street:
    def __init__(self, name, a, b, pts, width=8.0, oneway=False, limit=50, rank=1, lanes=1):
        if lanes not in (1, 2) or (oneway and lanes != 1):
            raise ValueError(f"street {name}: {lanes} lanes each way; a street has one, or two "
                             f"when it runs both ways")
        self.name, self.a, self.b, self.pts = name, a, b, pts
        self.width, self.oneway, self.limit, self.rank = width, oneway, limit, rank
        self.lanes = lanes
        self.length = g.polyline_length(pts)
        self.features = []  # (s0, s1) stretches already used by furniture
        self.crossing = None  # centre arc length of a pedestrian crossing
        self.railway = None
        self.tunnel = None  # (s0, s1)
        self.solid = None  # (s0, s1)
        self.straight = all(abs(g.cross(g.unit(g.sub(pts[i + 1], pts[i])),
                                        g.unit(g.sub(pts[-1], pts[0])))) < 0.02
                            for i in range(len(pts) - 1))

    def free(self, s0, s1):
        return all(s1 < a or s0 > b for a, b in self.features)

    def take(self, s0, s1):
        self.features.append((s0, s1))


class Lane:
    """One lane of travel along a street: d = +1 from a to b, -1 from b to a; k counts the
    lanes of that direction from the kerb (0 the outer lane, 1 the inner one)."""

    def __init__(self, net, street, d, k=0):
        self.street, self.d, self.k = street, d, k
        self.start_node = street.a if d > 0 else street.b
        self.end_node = street.b if d > 0 else street.a
        centre = street.pts if d > 0 else list(reversed(street.pts))
        # Each lane in the middle of its share of its half of the road.
        off = 0.0 if street.oneway else street.width * (2 * (street.lanes - k) - 1) / (4 * street.lanes)
        self.centre = centre
        self.line = g.offset(centre, off * net.side)
        self.s0 = net.setback(self.start_node)
        self.s1 = street.length - net.setback(self.end_node)
        self.key = f"{street.name}_{'f' if d > 0 else 'r'}" + (f"{k + 1}" if k else "")

    def same(self, other):
        """Whether `other` is this lane (lanes are made afresh by each look at the net)."""
        return other.street is self.street and other.d == self.d and other.k == self.k

    def street_s(self, s):
        """Arc length along the street (a to b) of arc length s along this lane."""
        return s if self.d > 0 else self.street.length - s

    def at(self, s):
        return g.point_at(self.line, s)

    def part(self, s0, s1):
        return g.cut(self.line, s0, s1)


class Net:
    def __init__(self, drive_left=False):
        self.nodes = {}
        self.streets = []
        self.side = -1 if drive_left else 1
        self.lights = set()
        self.names = set()

    def node(self, name, p):
        self.nodes[name] = (round(p[0], 2), round(p[1], 2))
        return name

    def street(self, name, a, b, pts=None, **kw):
        pts = pts or [self.nodes[a], self.nodes[b]]
        pts = [self.nodes[a]] + list(pts[1:-1]) + [self.nodes[b]]
        s = Street(name, a, b, pts, **kw)
        self.streets.append(s)
        return s

    def at_node(self, n):
        return [s for s in self.streets if n in (s.a, s.b)]

    def setback(self, n):
        streets = self.at_node(n)
        if len(streets) <= 1:
            return 6.0
        return max(s.width for s in streets) / 2 + 3.0

    def lanes(self):
        """Every lane: the outer lanes street by street, then the inner lanes (so that a map
        without them lists its lanes as it always has)."""
        out = []
        for s in self.streets:
            out.append(Lane(self, s, 1))
            if not s.oneway:
                out.append(Lane(self, s, -1))
        for s in self.streets:
            if s.lanes > 1:
                out += [Lane(self, s, 1, 1), Lane(self, s, -1, 1)]
        return out

    def outer_lanes(self):
        return [l for l in self.lanes() if l.k == 0]

    def lanes_from(self, n):
        return [l for l in self.lanes() if l.start_node == n]

    def lanes_into(self, n):
        return [l for l in self.lanes() if l.end_node == n]

    def lane(self, street, d, k=0):
        for l in self.lanes():
            if l.street is street and l.d == d and l.k == k:
                return l
        return None

    def movements(self, into):
        """The lanes a car at the end of `into` may turn into, with the corner point of the
        turn (None when it goes straight on)."""
        n = into.end_node
        outs = self.lanes_from(n)
        if len(self.at_node(n)) > 1:
            outs = [o for o in outs if o.street is not into.street]
        else:  # turning round at a road's end, each lane into its own of the way back
            outs = [o for o in outs if o.k == into.k]
        if into.k or any(o.k for o in outs):
            kept = [o for o in outs if o.street is into.street or
                    ((into.k == 0 and o.k == 0) or self.turn_side(into, o) in (0, -self.side))]
            outs = kept or [o for o in outs if o.k == 0]
        res = []
        e, he = into.at(into.s1)
        for o in outs:
            s, hs = o.at(o.s0)
            if o.street is into.street:  # turning round at a road's end
                res.append((o, [g.add(self.nodes[n], g.mul(he, -1.0))]))
                continue
            if g.dot(he, hs) > 0.85:
                res.append((o, []))
                continue
            c = g.line_cross(e, he, s, hs)
            res.append((o, [c] if c else []))
        return res

    @staticmethod
    def turn_side(into, out):
        he = into.at(into.s1)[1]
        hs = out.at(out.s0)[1]
        if g.dot(he, hs) > 0.85:
            return 0
        return 1 if g.dot(hs, g.right_of(he)) > 0 else -1
