"""Plane geometry on the ground (x, z) for the map generator.

Headings follow the game: yaw 0 faces -Z, positive yaw turns left. The right-hand side
of a direction (dx, dz) is (-dz, dx).
"""
import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


def dist(a, b):
    return length(sub(a, b))


def unit(a):
    n = length(a)
    return (a[0] / n, a[1] / n) if n > 1e-9 else (0.0, -1.0)


def right_of(d):
    return (-d[1], d[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def yaw_of(d):
    """The game's yaw in degrees for a heading along d."""
    return round(math.degrees(math.atan2(-d[0], -d[1])), 2)


def polyline_length(pts):
    return sum(dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def point_at(pts, s):
    """Point and unit direction at arc length s along a polyline (clamped)."""
    s = max(0.0, s)
    for i in range(len(pts) - 1):
        seg = dist(pts[i], pts[i + 1])
        if s <= seg or i == len(pts) - 2:
            t = min(1.0, s / seg) if seg > 0 else 0.0
            d = unit(sub(pts[i + 1], pts[i]))
            return add(pts[i], mul(sub(pts[i + 1], pts[i]), t)), d
        s -= seg
    return pts[-1], unit(sub(pts[-1], pts[-2]))


def cut(pts, s0, s1):
    """The part of a polyline between arc lengths s0 and s1, ends included."""
    out = [point_at(pts, s0)[0]]
    acc = 0.0
    for i in range(len(pts) - 1):
        acc += dist(pts[i], pts[i + 1])
        if s0 < acc < s1:
            out.append(pts[i + 1])
    out.append(point_at(pts, s1)[0])
    return out


def offset(pts, off):
    """The polyline moved sideways by off (positive to the right of its direction)."""
    out = []
    for i, p in enumerate(pts):
        if i == 0:
            d = unit(sub(pts[1], pts[0]))
        elif i == len(pts) - 1:
            d = unit(sub(pts[-1], pts[-2]))
        else:
            d = unit(add(unit(sub(pts[i], pts[i - 1])), unit(sub(pts[i + 1], pts[i]))))
        out.append(add(p, mul(right_of(d), off)))
    return out


def resample(pts, step):
    """Points along the polyline no farther apart than step, keeping the ends."""
    total = polyline_length(pts)
    n = max(1, int(math.ceil(total / step)))
    return [point_at(pts, total * i / n)[0] for i in range(n + 1)]


def line_cross(p, d, q, e):
    """Where the line p + t d meets q + u e, or None when nearly parallel."""
    den = cross(d, e)
    if abs(den) < 0.25:
        return None
    t = cross(sub(q, p), e) / den
    return add(p, mul(d, t))


def closest_on_segment(p, a, b):
    ab = sub(b, a)
    l2 = dot(ab, ab)
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, dot(sub(p, a), ab) / l2))
    return add(a, mul(ab, t))


def seg_distance(p, a, b):
    return dist(p, closest_on_segment(p, a, b))


def polyline_distance(p, pts):
    return min(seg_distance(p, pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def winding(a, b, amp, waves, step=10.0, straight=100.0, phase=0.0):
    """A country road from a to b: straight for `straight` metres at both ends, winding
    sideways in between with the given amplitude and number of waves."""
    chord = unit(sub(b, a))
    side = right_of(chord)
    total = dist(a, b)
    mid = max(0.0, total - 2 * straight)
    pts = [a]
    n = max(2, int(mid / step))
    start = add(a, mul(chord, straight))
    for i in range(n + 1):
        t = i / n
        w = amp * math.sin(math.pi * t) ** 2 * math.sin(2 * math.pi * waves * t + phase)
        pts.append(add(add(start, mul(chord, mid * t)), mul(side, w)))
    pts.append(b)
    return [(round(x, 2), round(z, 2)) for x, z in pts]
