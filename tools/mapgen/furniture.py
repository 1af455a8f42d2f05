"""Road furniture, zones and scenery laid out along the street graph."""
import random

import geometry as g
from network import LIMIT_TAG, box, r2

LANE_W = 3.8


def p3(p, y):
    return [round(p[0], 2), y, round(p[1], 2)]


def waypoints(net):
    """The AI lanes: waypoints along each lane, joined across intersections by one corner
    node per turning movement."""
    out, first, last = [], {}, {}
    for lane in net.lanes():
        # Cars are put down on the nodes: a motorway's, far apart, carry the thin traffic
        # of the open road rather than a town's.
        step = 100.0 if lane.street.lanes > 1 else 25.0 if lane.street.straight else 12.0
        pts = g.resample(lane.part(lane.s0, lane.s1), step)
        names = [f"{lane.key}_{i}" for i in range(len(pts))]
        first[lane.key], last[lane.key] = names[0], names[-1]
        for i, p in enumerate(pts):
            w = {"name": names[i], "at": r2(p), "next": [names[i + 1]] if i + 1 < len(pts) else []}
            # Every node names its lane's speed zone, not just the first: a car the pool puts
            # down mid-lane would otherwise keep the zone of its last life until the lane
            # ends (crawling along a highway, or racing through town).
            lim = lane.street.limit
            w["low_speed_start" if lim <= 30 else "highway_start" if lim >= 90 else "normal_speed_start"] = True
            out.append(w)
    by_name = {w["name"]: w for w in out}
    for lane in net.lanes():
        end = by_name[last[lane.key]]
        if len(net.at_node(lane.end_node)) >= 3:
            end["intersection"] = True
        for o, corner in net.movements(lane):
            if corner:
                name = f"x_{lane.key}__{o.key}"
                out.append({"name": name, "at": r2(corner[0]), "next": [first[o.key]], "intersection": True})
                end["next"].append(name)
            else:
                end["next"].append(first[o.key])
    return out


def lights_and_stops(net):
    lights, stops = [], []
    for n, p in net.nodes.items():
        streets = net.at_node(n)
        if len(streets) < 3:
            continue
        into = net.lanes_into(n)
        if n in net.lights:
            heads = []
            for lane in into:
                e, d = lane.at(lane.s1)
                heads.append({"name": f"head_{lane.key}", "stop_line": box(e, d, [LANE_W, 4, 1])})
            lights.append({"name": f"light_{n}", "at": r2(p), "green_time": 11, "heads": heads})
            continue
        top = max(s.rank for s in streets)
        minor = [l for l in into if l.street.rank < top]
        if not minor:  # all alike: the street that meets the others at an angle gives way
            ref = g.unit(g.sub(net.nodes[n], into[0].at(into[0].s1)[0]))
            minor = [l for l in into
                     if abs(g.dot(g.unit(g.sub(net.nodes[n], l.at(l.s1)[0])), ref)) < 0.5]
        for lane in minor:
            e, d = lane.at(lane.s1)
            stops.append({"name": f"stop_{lane.key}", "tag": "stop", **box(e, d, [LANE_W, 4, 2])})
    return lights, stops


def lane_zone(net, street, d, street_s, tag, name, size):
    lane = net.lane(street, d)
    s = lane.street_s(street_s)
    p, h = lane.at(s)
    return {"name": name, "tag": tag, **box(p, h, size)}


def crossings(net):
    out = []
    for st in net.streets:
        if st.crossing is None:
            continue
        s = st.crossing
        c, d = g.point_at(st.pts, s)
        side = g.right_of(d)
        half = st.width / 2
        area = box(c, d, [st.width, 4, 3])
        f = net.lane(st, 1)
        r = net.lane(st, -1)
        p0, h0 = f.at(f.street_s(s) - 6)
        p1, h1 = r.at(r.street_s(s) - 6)
        out.append({"name": f"crossing_{st.name}", "area": area, "rule_zone": dict(area),
                    "stop0": box(p0, h0, [LANE_W, 4, 1]), "stop1": box(p1, h1, [LANE_W, 4, 1]),
                    "walk": [r2(g.add(c, g.mul(side, -(half + 2)))), r2(g.add(c, g.mul(side, half + 2)))],
                    "walk_speed": 1.2, "pause_at_ends": 4})
    return out


TRAIN_HALF_LENGTH, TRAIN_HALF_WIDTH = 10.0, 1.5


def train_reach(net, st, c, side, longest):
    """How far from the crossing, on the side against `side`, the train may stand: as far
    as `longest`, but with the whole train short of any other street, or it would stand
    across that street's lanes."""
    others = [o for o in net.streets if o is not st]
    t = st.width / 2 + 2
    while t <= longest + TRAIN_HALF_LENGTH:
        p = g.add(c, g.mul(side, -t))
        if any(g.polyline_distance(p, o.pts) < o.width / 2 + TRAIN_HALF_WIDTH + 1 for o in others):
            return max(TRAIN_HALF_LENGTH + st.width / 2 + 4, t - TRAIN_HALF_LENGTH - 1)
        t += 0.5
    return longest


def railways(net, ground_half):
    out, beacons = [], []
    for st in net.streets:
        if st.railway is None:
            continue
        s = st.railway
        c, d = g.point_at(st.pts, s)
        side = g.right_of(d)
        longest = min(110.0, ground_half - abs(c[0]) - 5, ground_half - abs(c[1]) - 5)
        # It waits on one side and runs to the other: both ends short of other streets.
        reach = train_reach(net, st, c, side, longest)
        beyond = train_reach(net, st, c, g.mul(side, -1), longest)
        f, r = net.lane(st, 1), net.lane(st, -1)
        p0, h0 = f.at(f.street_s(s) - 9)
        p1, h1 = r.at(r.street_s(s) - 9)
        q0, hq0 = f.at(f.street_s(s) + 9)
        q1, hq1 = r.at(r.street_s(s) + 9)
        trig, ht = g.point_at(st.pts, s - 40)
        half = st.width / 2
        out.append({
            "name": f"railway_{st.name}", "zone": box(c, d, [st.width + 4, 4, 4]),
            "train_start": p3(g.add(c, g.mul(side, -reach)), 2.5),
            "train_target": p3(g.add(c, g.mul(side, beyond)), 2.5),
            "train_yaw": g.yaw_of(side),
            "start_trigger": box(trig, ht, [st.width, 4, 4]),
            "stop0": box(p0, h0, [LANE_W, 4, 1]), "stop1": box(p1, h1, [LANE_W, 4, 1]),
            "go_zones": [box(q0, hq0, [LANE_W, 4, 2]), box(q1, hq1, [LANE_W, 4, 2])],
            "barrier0": r2(g.add(g.add(c, g.mul(d, -6)), g.mul(side, half + 1))),
            "barrier1": r2(g.add(g.add(c, g.mul(d, 6)), g.mul(side, -(half + 1)))),
        })
        beacons.append({"name": f"beacon_{st.name}",
                        "at": r2(g.add(g.add(c, g.mul(d, -8)), g.mul(side, half + 2))), "halos": 2})
    return out, beacons


def oneways(net):
    entries, wrong = [], []
    for st in net.streets:
        if not st.oneway:
            continue
        lane = net.lane(st, 1)
        p, h = lane.at(lane.s0 + 2)
        q, hq = lane.at(lane.s1 - 2)
        wrong.append({"name": f"wrongway_{st.name}", "tag": "interzis", **box(q, hq, [st.width, 4, 2])})
        entries.append({"name": f"oneway_{st.name}", **box(p, h, [st.width, 4, 2]),
                        "wrong_way_zone": f"wrongway_{st.name}"})
    return entries, wrong


def tunnels(net):
    zones, blocks = [], []
    for st in net.streets:
        if st.tunnel is None:
            continue
        s0, s1 = st.tunnel
        for lane in [l for l in net.lanes() if l.street is st]:
            a, b = sorted((lane.street_s(s0), lane.street_s(s1)))
            mid, h = lane.at((a + b) / 2)
            zones.append({"name": f"tunnel_{lane.key}", "tag": "tunnel_lights", **box(mid, h, [LANE_W, 4, b - a])})
        c, d = g.point_at(st.pts, (s0 + s1) / 2)
        side = g.right_of(d)
        half, ln = st.width / 2, s1 - s0
        for k in (-1, 1):
            w = g.add(c, g.mul(side, k * (half + 1.5)))
            blocks.append({"at": r2(w), "size": [2, 7, ln], "yaw": g.yaw_of(d), "color": [0.45, 0.43, 0.4]})
        blocks.append({"at": p3(c, 6.0), "size": [st.width + 5, 1.0, ln], "yaw": g.yaw_of(d),
                       "color": [0.4, 0.38, 0.36]})
    return zones, blocks


def solid_lines(net):
    out = []
    for st in net.streets:
        if st.solid is None or st.oneway:
            continue
        s0, s1 = st.solid
        c, d = g.point_at(st.pts, (s0 + s1) / 2)
        out.append({"name": f"solid_{st.name}", "tag": "linie_continua", **box(c, d, [0.3, 4, s1 - s0])})
    return out


def limits(net):
    out = []
    for lane in net.lanes():
        tag = LIMIT_TAG[lane.street.limit]
        p, h = lane.at(lane.s0 + 4)
        out.append({"name": f"{tag}_{lane.key}", "tag": tag, **box(p, h, [LANE_W, 4, 2])})
    return out


def on_any_road(net, p, margin):
    return any(g.polyline_distance(p, st.pts) < st.width / 2 + margin for st in net.streets)


def street_lights(net, rng):
    out = []
    for st in net.streets:
        if st.limit >= 90:
            continue
        for k, s in enumerate(range(20, int(st.length) - 10, 45)):
            c, d = g.point_at(st.pts, s)
            p = g.add(c, g.mul(g.right_of(d), (st.width / 2 + 1.5) * (1 if k % 2 else -1)))
            if not on_any_road(net, p, 0.5):
                out.append({"name": f"lamp_{st.name}_{k}", "at": r2(p)})
    return out


def pavements(net, tram_sides):
    """The walkers' lines beside the streets, 3 m off the kerb; on the side a tram runs
    (`tram_sides`: street name to +1 right of a to b, -1 left) between kerb and track."""
    out = []
    for st in net.streets:
        if not st.straight or st.limit >= 90 or st.length < 40:
            continue
        a, b = net.setback(st.a) + 2, st.length - net.setback(st.b) - 2
        for k in (-1, 1):
            off = k * (st.width / 2 + (1.2 if tram_sides.get(st.name) == k else 3))
            pa, da = g.point_at(st.pts, a)
            pb, _ = g.point_at(st.pts, b)
            side = g.right_of(da)
            out.append([r2(g.add(pa, g.mul(side, off))), r2(g.add(pb, g.mul(side, off)))])
    return out


def scatter_trees(net, rng, spacing, near, far, limit_half):
    out = []
    for st in net.streets:
        # Beyond a motorway's first 1500 m the trees come from a generator of their own, so
        # that its length leaves the rest of the map as it is.
        own = random.Random(f"trees {st.name}")
        for s in range(10, int(st.length), spacing):
            r = own if st.lanes > 1 and s >= 1500 else rng
            if r.random() < 0.35:
                continue
            c, d = g.point_at(st.pts, s)
            k = r.choice((-1, 1))
            p = g.add(c, g.mul(g.right_of(d), k * (st.width / 2 + r.uniform(near, far))))
            if abs(p[0]) < limit_half and abs(p[1]) < limit_half and not on_any_road(net, p, 3):
                out.append(r2(p))
    return out


def buildings_in_blocks(net, rng, blocks, palette, tall):
    """Buildings filling rectangular blocks (x0, z0, x1, z1), kept clear of every road."""
    out = []
    for (x0, z0, x1, z1) in blocks:
        x0, z0, x1, z1 = x0 + 10, z0 + 10, x1 - 10, z1 - 10
        if x1 - x0 < 10 or z1 - z0 < 10:
            continue
        nx, nz = max(1, int((x1 - x0) // 24)), max(1, int((z1 - z0) // 24))
        wx, wz = (x1 - x0) / nx, (z1 - z0) / nz
        for i in range(nx):
            for j in range(nz):
                c = (x0 + wx * (i + 0.5), z0 + wz * (j + 0.5))
                size = [round(wx - 3, 1), round(rng.uniform(*tall), 1), round(wz - 3, 1)]
                if on_any_road(net, c, max(size[0], size[2]) / 2 + 2):
                    continue
                out.append({"at": r2(c), "size": size, "color": list(rng.choice(palette))})
    return out
