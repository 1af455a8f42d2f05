"""The levels of a map: routes found on the street graph, drawn as GPS points in the
driving lane, with their signal, parking and tutorial zones."""
import geometry as g
from furniture import LANE_W
from network import LIMIT_TAG, box, r2


class Route:
    def __init__(self, lanes, s_spawn, s_finish):
        self.lanes, self.s_spawn, self.s_finish = lanes, s_spawn, s_finish


def walk(net, rng, start, target, max_turns=99, straight_only=False):
    lanes, seen, total, turns = [start], {start.start_node, start.end_node}, start.s1 - start.s0, 0
    while total < target:
        cur = lanes[-1]
        # A learner keeps to the outer lane: routes never take a motorway's inner one.
        options = [(o, c) for o, c in net.movements(cur)
                   if o.street is not cur.street and o.end_node not in seen and o.k == 0]
        if straight_only or turns >= max_turns:
            options = [(o, c) for o, c in options if net.turn_side(cur, o) == 0]
        if not options:
            break
        o, _ = rng.choice(options)
        if net.turn_side(cur, o) != 0:
            turns += 1
        lanes.append(o)
        seen.add(o.end_node)
        total += o.s1 - o.s0
    return lanes, total


def free_at(lane, s, reach):
    ss = lane.street_s(s)
    return lane.street.free(ss - reach, ss + reach)


def place_route(lanes):
    first, last = lanes[0], lanes[-1]
    if last.s1 - last.s0 < 60 or first.s1 - first.s0 < 40:
        return None
    s_f = None
    s = last.s1 - 25
    while s >= last.s0 + 35:
        if free_at(last, s, 12) and free_at(last, s - 28, 4):
            s_f = s
            break
        s -= 5
    s_sp = None
    s = first.s0 + 10
    limit = (first.s1 - 15) if len(lanes) > 1 else s_f - 40 if s_f else first.s0
    while s <= limit:
        if free_at(first, s, 10):
            s_sp = s
            break
        s += 5
    if s_f is None or s_sp is None:
        return None
    return Route(lanes, s_sp, s_f)


def features(net, route, stop_lanes):
    got = {"turns": 0, "light": 0, "stop": 0, "crossing": 0, "railway": 0, "tunnel": 0,
           "oneway": 0, "limits": set(), "length": 0.0}
    for i, lane in enumerate(route.lanes):
        st = lane.street
        got["length"] += lane.s1 - lane.s0
        got["limits"].add(st.limit)
        got["crossing"] += st.crossing is not None
        got["railway"] += st.railway is not None
        got["tunnel"] += st.tunnel is not None
        got["oneway"] += st.oneway
        if i + 1 < len(route.lanes):
            got["light"] += lane.end_node in net.lights
            got["stop"] += lane.key in stop_lanes
            got["turns"] += net.turn_side(lane, route.lanes[i + 1]) != 0
    return got


def plan(net, rng, stop_lanes, want, tries=400):
    """The best of many random routes for what a level wants."""
    starts = [l for l in net.outer_lanes() if not l.street.oneway and l.s1 - l.s0 >= 50 and l.street.limit < 90]
    best, best_score = None, -1e9
    for _ in range(tries):
        start = want.get("start") or rng.choice(starts)
        lanes, total = walk(net, rng, start, want["length"][0], want.get("max_turns", 99),
                            want.get("straight", False))
        route = place_route(lanes)
        if not route:
            continue
        f = features(net, route, stop_lanes)
        score = -abs(f["length"] - sum(want["length"]) / 2) / 50
        if f["length"] > want["length"][1]:
            score -= 20
        if f["turns"] < want.get("min_turns", 0):
            score -= 15
        for k, w in want.get("like", {}).items():
            score += w * min(f[k], 2) if k != "limits" else w * len(f[k])
        if score > best_score:
            best, best_score = route, score
    return best


def gps_points(net, route):
    pts = []
    for i, lane in enumerate(route.lanes):
        s0 = route.s_spawn if i == 0 else lane.s0
        s1 = route.s_finish if i == len(route.lanes) - 1 else lane.s1
        pts += lane.part(s0, s1)
        if i + 1 < len(route.lanes):
            nxt = route.lanes[i + 1]
            for o, corner in net.movements(lane):
                if o.same(nxt):
                    pts += corner
    out = []
    for p in pts:
        if not out or g.dist(out[-1], p) > 0.5:
            out.append(p)
    return out


def level(net, route, number, hour, weather, exam=False, reverse=False, tutorial=False,
          extra_zones=(), coins=()):
    first, last = route.lanes[0], route.lanes[-1]
    sp, hs = first.at(route.s_spawn)
    fp, hf = last.at(route.s_finish)
    zones = []
    if first.street.limit != 50:
        p, h = first.at(route.s_spawn + 5)
        zones.append({"name": "limit_start", "tag": LIMIT_TAG[first.street.limit], **box(p, h, [LANE_W, 4, 2])})
    if tutorial:
        p, h = first.at(route.s_spawn + 15)
        zones.append({"name": "hint_bus_stop", "tag": "tutorial", **box(p, h, [LANE_W, 4, 2])})
    for i in range(len(route.lanes) - 1):
        lane, nxt = route.lanes[i], route.lanes[i + 1]
        side = net.turn_side(lane, nxt)
        if side == 0:
            continue
        s = max(lane.s1 - 25, lane.s0 + 3)
        if i == 0 and s < route.s_spawn + 5:
            s = (route.s_spawn + lane.s1) / 2
        p, h = lane.at(s)
        zones.append({"name": f"signal_{i}", "tag": "blinkerRight" if side > 0 else "blinkerLeft",
                      **box(p, h, [LANE_W, 4, 2])})
    if reverse:
        p, h = last.at(route.s_finish - 28)
        zones.append({"name": "park_reverse", "tag": "reverse_park", **box(p, h, [LANE_W, 4, 2])})
    zones += list(extra_zones)
    gps = gps_points(net, route)
    length = g.polyline_length(gps)
    out = {"route": number, "spawn": {"at": r2(sp), "yaw": g.yaw_of(hs)},
           "play_time": int(240 + length / 5), "weather": weather, "hour": hour,
           "gps": [r2(p) for p in gps],
           "finish": {"name": "finish", **box(fp, hf, [LANE_W + 0.7, 4, 5])},
           "zones": zones}
    if exam:
        out["exam"] = True
    if coins:
        out["coins"] = list(coins)
    return out


BAY_W = 2.7


def segment_gap(a, b, c, d):
    """The least distance between segments ab and cd (sampled: the bays are short)."""
    return min(g.seg_distance(g.add(a, g.mul(g.sub(b, a), k / 20)), c, d) for k in range(21))


def finish_in_bay(m, level):
    """Moves a reverse-parking finish out of the live lane into a bay beside the kerb: a short
    road of its own from 3 m before the finish to 21 m past it, where the car pulls in beyond
    the finish and backs along the bay. A bay that would run into another road (a fuel
    forecourt beside the kerb) is not laid; a parked car standing where the bay goes moves
    up the street before it."""
    fin, gps = level["finish"], level["gps"]
    f = tuple(fin["at"])
    d = g.unit(g.sub(gps[-1], gps[-2]))
    best = None
    for road in m["roads"]:
        pts = road["points"]
        for a, b in zip(pts, pts[1:]):
            c = g.closest_on_segment(f, tuple(a), tuple(b))
            dist = g.dist(f, c)
            if best is None or dist < best[0]:
                best = (dist, c, road)
    dist, c, road = best
    if dist < 0.5:  # a one-way street: its one lane in the middle, the kerb on the driving side
        side = g.right_of(d) if m["drive_side"] == "right" else g.mul(g.right_of(d), -1)
    else:
        side = g.mul(g.sub(f, c), 1 / dist)
    centre = g.add(f, g.mul(side, road["width"] / 2 - dist + BAY_W / 2))
    p0, p1 = g.add(centre, g.mul(d, -3)), g.add(centre, g.mul(d, 21))
    shared = False
    for other in m["roads"]:
        if other is road:
            continue
        if other["points"] == [r2(p0), r2(p1)]:  # two levels finish in one bay
            shared = True
            continue
        for a, b in zip(other["points"], other["points"][1:]):
            if segment_gap(p0, p1, tuple(a), tuple(b)) < (other["width"] + BAY_W) / 2:
                return
    fin["at"] = r2(centre)
    fin["size"] = [BAY_W, fin["size"][1], fin["size"][2]]
    if shared:
        return
    m["roads"].append({"name": f"road_bay_level{level['route']}", "points": [r2(p0), r2(p1)], "width": BAY_W})
    for car in m["parked_cars"]:
        u = g.dot(g.sub(tuple(car["at"]), centre), d)
        v = g.dot(g.sub(tuple(car["at"]), centre), side)
        if -6 < u < 24 and abs(v) < 2.5:
            car["at"] = r2(g.add(tuple(car["at"]), g.mul(d, -(u + 14))))
