#!/usr/bin/env python3
"""Writes the map files of Quillrun: data/maps/map_00.json .. map_19.json. (The small
hand-made map the tests drive as map 0 is tests/data/maps/test_map.json, not made here.)

    python3 tools/mapgen/mapgen.py            # all maps
    python3 tools/mapgen/mapgen.py 4 8        # only these ids

Each map is a place of its own kind: cities are street grids with boulevards, one-way
streets, tunnels, trams and lights; regions are villages joined by winding country roads
with a railway crossing and a tunnel. The output is deterministic (one seed per map).
Check the result with `quillrun-sim content check`.
"""
import json
import os
import random
import sys

import furniture as fu
import geometry as g
import levels as lv
from network import Net, box, r2

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

NAMES = ["SAN FRANCISCO", "GENEVE", "MILANO", "MUNCHEN", "ITALIAN LAKES", "LOS ANGELES",
         "MIAMI", "ATLANTA", "CANYON", "LONDON", "LIVERPOOL", "TOKYO", "IRELAND", "SAO PAOLO",
         "HAVANA", "CAPE TOWN", "RIO DE JANEIRO", "ISTANBUL", "SNOW MOUNTAIN", "AMSTERDAM"]

# Cities: grid size, block sizes, boulevard rows, one-way columns, trams, a highway leaving
# the grid (length, for the long straights the challenges need), a tunnel and a railway.
CITIES = {
    0: dict(cols=5, rows=4, bx=130, bz=110, boulevards=[1], oneway=[3], trams=True, highway=2500, tunnel=True, railway=False, palette="pastel"),
    1: dict(cols=5, rows=4, bx=120, bz=100, boulevards=[0], oneway=[1], trams=True, highway=0, tunnel=False, railway=True, palette="stone"),
    2: dict(cols=6, rows=4, bx=110, bz=100, boulevards=[2], oneway=[1, 4], trams=True, highway=0, tunnel=True, railway=False, palette="ochre"),
    3: dict(cols=5, rows=5, bx=120, bz=110, boulevards=[2], oneway=[0, 4], trams=True, highway=0, tunnel=False, railway=True, palette="stone"),
    5: dict(cols=6, rows=5, bx=150, bz=130, boulevards=[1, 3], oneway=[], trams=False, highway=600, tunnel=True, railway=False, palette="pastel"),
    6: dict(cols=5, rows=4, bx=130, bz=110, boulevards=[3], oneway=[2], trams=False, highway=0, tunnel=False, railway=False, palette="pastel"),
    7: dict(cols=5, rows=5, bx=120, bz=120, boulevards=[2], oneway=[1, 3], trams=False, highway=0, tunnel=True, railway=True, palette="glass"),
    9: dict(cols=5, rows=4, bx=110, bz=100, boulevards=[1], oneway=[2, 3], trams=False, highway=0, tunnel=True, railway=False, palette="brick"),
    10: dict(cols=5, rows=4, bx=120, bz=100, boulevards=[3], oneway=[1], trams=False, highway=0, tunnel=False, railway=True, palette="brick"),
    11: dict(cols=6, rows=5, bx=100, bz=100, boulevards=[2], oneway=[1, 4], trams=False, highway=1000, tunnel=True, railway=True, palette="glass"),
    13: dict(cols=5, rows=5, bx=130, bz=110, boulevards=[1, 3], oneway=[2], trams=False, highway=600, tunnel=True, railway=False, palette="glass"),
    14: dict(cols=5, rows=4, bx=110, bz=100, boulevards=[3], oneway=[1], trams=False, highway=0, tunnel=False, railway=False, palette="pastel"),
    15: dict(cols=5, rows=4, bx=130, bz=110, boulevards=[0], oneway=[3], trams=False, highway=0, tunnel=True, railway=True, palette="stone"),
    16: dict(cols=5, rows=4, bx=120, bz=100, boulevards=[3], oneway=[2], trams=False, highway=0, tunnel=True, railway=False, palette="pastel"),
    17: dict(cols=5, rows=4, bx=110, bz=100, boulevards=[1], oneway=[3], trams=True, highway=0, tunnel=True, railway=False, palette="ochre"),
    19: dict(cols=6, rows=4, bx=100, bz=90, boulevards=[2], oneway=[1, 3, 5], trams=True, highway=0, tunnel=False, railway=True, palette="brick"),
}

# Regions: two villages apart, a winding road between them, a second road over a pass
# with a tunnel, and a long straight spur.
REGIONS = {
    4: dict(apart=800, amp=45, waves=2, spur=700, snow=False),
    8: dict(apart=900, amp=30, waves=1, spur=1300, snow=False),
    12: dict(apart=800, amp=40, waves=3, spur=600, snow=False),
    18: dict(apart=760, amp=50, waves=2, spur=600, snow=True),
}

PALETTES = {
    "pastel": [(0.9, 0.8, 0.7), (0.8, 0.85, 0.9), (0.95, 0.9, 0.75), (0.85, 0.75, 0.8)],
    "stone": [(0.75, 0.72, 0.66), (0.68, 0.66, 0.62), (0.8, 0.78, 0.72)],
    "ochre": [(0.85, 0.65, 0.45), (0.8, 0.55, 0.4), (0.9, 0.75, 0.55)],
    "glass": [(0.55, 0.65, 0.75), (0.6, 0.62, 0.66), (0.45, 0.55, 0.65)],
    "brick": [(0.6, 0.32, 0.25), (0.55, 0.35, 0.3), (0.7, 0.45, 0.35)],
    "village": [(0.9, 0.88, 0.8), (0.85, 0.75, 0.6), (0.8, 0.6, 0.5)],
}


def build_city(mid, c, net, rng):
    cols, rows, bx, bz = c["cols"], c["rows"], c["bx"], c["bz"]
    x0, z0 = -(cols - 1) * bx / 2, -(rows - 1) * bz / 2
    for i in range(cols):
        for j in range(rows):
            net.node(f"n{i}_{j}", (x0 + i * bx, z0 + j * bz))
    for j in range(rows):
        for i in range(cols - 1):
            wide = j in c["boulevards"]
            net.street(f"h{i}_{j}", f"n{i}_{j}", f"n{i + 1}_{j}", width=10 if wide else 8,
                       limit=70 if wide else rng.choice([50, 50, 30]), rank=2 if wide else 1)
    for i in range(cols):
        for j in range(rows - 1):
            one = i in c["oneway"]
            a, b = (f"n{i}_{j}", f"n{i}_{j + 1}") if i % 2 == 0 or not one else (f"n{i}_{j + 1}", f"n{i}_{j}")
            net.street(f"v{i}_{j}", a, b, width=7 if one else 8, oneway=one,
                       limit=50 if one else rng.choice([50, 50, 30]), rank=1)
    for name in net.nodes:
        i, j = map(int, name[1:].split("_"))
        inner = 0 < i < cols - 1 and 0 < j < rows - 1
        if (j in c["boulevards"] and 0 < i < cols - 1) or (inner and rng.random() < 0.3):
            net.lights.add(name)
    if c["highway"]:
        net.node("hw_end", (x0 - c["highway"], z0 + (rows - 1) * bz))
        # Map 0's is a motorway, two lanes each way, for the top speed run on it.
        two = mid == 0
        net.street("highway", f"n0_{rows - 1}", "hw_end", width=15 if two else 10,
                   limit=120 if mid == 0 else 100, rank=3, lanes=2 if two else 1)
    blocks = [(x0 + i * bx, z0 + j * bz, x0 + (i + 1) * bx, z0 + (j + 1) * bz)
              for i in range(cols - 1) for j in range(rows - 1)]
    return blocks


def build_region(mid, r, net, rng):
    half = r["apart"] / 2
    blocks = []
    for v, cx in (("a", -half), ("b", half)):
        for i in range(3):
            for j in range(3):
                net.node(f"{v}{i}_{j}", (cx + (i - 1) * 80, (j - 1) * 70))
        for j in range(3):
            for i in range(2):
                net.street(f"{v}h{i}_{j}", f"{v}{i}_{j}", f"{v}{i + 1}_{j}", width=7, limit=50)
        for i in range(3):
            for j in range(2):
                net.street(f"{v}v{i}_{j}", f"{v}{i}_{j}", f"{v}{i}_{j + 1}", width=7, limit=50)
        blocks += [(cx + (i - 1) * 80, (j - 1) * 70, cx + i * 80, j * 70) for i in range(2) for j in range(2)]
        net.lights.add(f"{v}1_1")
    a, b = net.nodes["a2_1"], net.nodes["b0_1"]
    net.street("valley_road", "a2_1", "b0_1", g.winding(a, b, r["amp"], r["waves"]), width=8, limit=90, rank=2)
    pass_node = net.node("pass", (0, -480))
    net.street("pass_west", "a1_0", "pass", g.winding(net.nodes["a1_0"], net.nodes[pass_node], r["amp"] * 0.8, r["waves"], phase=1.0),
               width=8, limit=70, rank=2)
    net.street("pass_east", "pass", "b1_0", g.winding(net.nodes[pass_node], net.nodes["b1_0"], r["amp"] * 0.8, r["waves"], phase=2.0),
               width=8, limit=70, rank=2)
    net.node("spur_end", (0, -480 - r["spur"]))
    net.street("spur", "pass", "spur_end", width=8, limit=100, rank=3)
    return blocks


def furnish_streets(mid, net, rng, city, spec):
    for st in net.streets:
        sa, sb = net.setback(st.a), net.setback(st.b)
        usable = st.length - sa - sb
        st.take(0, sa + 8)
        st.take(st.length - sb - 8, st.length)
        if st.name in ("valley_road",) and spec.get("railway", True):
            st.railway = sa + 60
            st.take(st.railway - 48, st.railway + 16)
        if st.name == "pass_east":
            st.tunnel = (st.length - sb - 95, st.length - sb - 35)
            st.take(st.tunnel[0] - 4, st.tunnel[1] + 4)
    if city:
        boulevards = [s for s in net.streets if s.rank == 2 and s.straight and s.length > 100]
        if spec["tunnel"] and boulevards:
            st = rng.choice(boulevards)
            st.tunnel = (net.setback(st.a) + 22, st.length - net.setback(st.b) - 22)
            st.take(st.tunnel[0] - 4, st.tunnel[1] + 4)
        if spec["railway"]:
            cands = [s for s in net.streets if s.name.startswith("v") and not s.oneway and s.tunnel is None]
            st = rng.choice(cands)
            st.railway = st.length / 2 + 10
            st.take(st.railway - 48, st.railway + 16)
    for st in net.streets:
        # No crossing over a motorway (two lanes each way) nor a fast road.
        if st.oneway or st.lanes > 1 or st.limit >= 90 or not st.straight or st.length < 90:
            continue
        mid_s = st.length / 2
        if rng.random() < 0.4 and st.free(mid_s - 9, mid_s + 9):
            st.crossing = mid_s
            st.take(mid_s - 9, mid_s + 9)
        if st.rank == 2 and st.tunnel is None:
            st.solid = (net.setback(st.a) + 6, st.length - net.setback(st.b) - 6)


def lane_spot(net, rng, lanes, reach=6, avoid=()):
    for _ in range(200):
        lane = rng.choice(lanes)
        if lane.s1 - lane.s0 < 30:
            continue
        s = rng.uniform(lane.s0 + 12, lane.s1 - 12)
        if lv.free_at(lane, s, reach) and all(g.dist(lane.at(s)[0], q) > 25 for q in avoid):
            lane.street.take(lane.street_s(s) - 3, lane.street_s(s) + 3)
            return lane, s
    raise RuntimeError("no free spot on the lanes")


WANTS = [
    dict(length=(250, 500), max_turns=1),
    dict(length=(400, 800), min_turns=2, like={"light": 3}),
    dict(length=(450, 900), min_turns=2, like={"stop": 3, "crossing": 3, "oneway": 2}),
    dict(length=(500, 1000), min_turns=1, like={"tunnel": 4, "railway": 4, "light": 1, "limits": 1}),
    dict(length=(900, 1700), min_turns=3, like={"light": 2, "stop": 2, "crossing": 2, "tunnel": 2,
                                               "railway": 2, "oneway": 2, "limits": 2}),
]


def make_levels(mid, net, rng, stop_lanes, region, snow):
    out = []
    wx = [(12.0, "sunny"), (15.5, "sunny"), (9.0, "foggy"), (21.5, "snowy" if snow else "rainy"), (11.0, "sunny")]
    if snow:
        wx[1] = (14.0, "snowy")
    for k in range(5):
        want = dict(WANTS[k])
        extra, hour, weather = [], *wx[k]
        if mid == 0 and k == 3:  # Top Speed Run: the whole highway
            want.update(start=net.lane(street_named(net, "highway"), 1), length=(1300, 2600), straight=True)
            hour, weather = 13.0, "sunny"
        if mid == 8 and k == 3:  # Top Speed Camera: cameras along the long spur
            lane = net.lane(street_named(net, "spur"), 1)
            want.update(start=lane, length=(1000, 1400), straight=True)
            hour, weather = 17.0, "sunny"
            for n, s in enumerate((400, 700, 1000)):
                p, h = lane.at(s)
                extra.append({"name": f"speedcam_{n}", "tag": "SpeedCam", **box(p, h, [fu.LANE_W, 4, 3])})
        if mid == 16 and k == 3:  # Timer Run (short): a quick route
            want.update(length=(250, 450))
        route = lv.plan(net, rng, stop_lanes, want)
        coins = []
        if k == 4:
            for n, lane in enumerate(route.lanes[1:3]):
                s = (lane.s0 + lane.s1) / 2
                if lv.free_at(lane, s, 3):
                    coins.append({"id": 1000 + n, "at": r2(lane.at(s)[0])})
        out.append(lv.level(net, route, k, hour, weather, exam=k == 4, reverse=k in (2, 4),
                            tutorial=mid == 0 and k == 0, extra_zones=extra, coins=coins))
    return out


def mile_level(net, distance):
    """The drag challenge on the highway: the timer starts just after the spawn and stops
    `distance` metres on; the finish lies beyond."""
    lane = net.lane(street_named(net, "highway"), 1)
    s_sp = lane.s0 + 10
    route = lv.Route([lane], s_sp, s_sp + 12 + distance + 40)
    start_p, h = lane.at(s_sp + 12)
    stop_p, h2 = lane.at(s_sp + 12 + distance)
    extra = [{"name": "mile_start", "tag": "StartMileCounter", **box(start_p, h, [fu.LANE_W, 4, 2])},
             {"name": "mile_stop", "tag": "StopMileCounter", **box(stop_p, h2, [fu.LANE_W, 4, 2])}]
    level = lv.level(net, route, 99, 13.0, "sunny", extra_zones=extra)
    return level


def open_trapped_corners(net):
    """A lane with no way on (a corner that one-way streets only lead into) would trap
    traffic: the one-way streets there take traffic both ways instead."""
    changed = True
    while changed:
        changed = False
        for lane in net.outer_lanes():
            if not net.movements(lane):
                for st in net.at_node(lane.end_node):
                    if st.oneway:
                        st.oneway, st.width, changed = False, 8.0, True


def street_named(net, name):
    return next(s for s in net.streets if s.name == name)


def multiplayer(net, rng, stop_lanes):
    cands = [s for s in net.streets if not s.oneway and s.straight and s.limit < 100 and s.tunnel is None]
    st = max(cands, key=lambda s: s.length)
    lane = net.lane(st, 1)
    starts = []
    for k in range(4):
        s = lane.s0 + 6 + 8 * k
        c, h = g.point_at(st.pts, s)
        for side in (-1, 1):
            p = g.add(c, g.mul(g.right_of(h), side * st.width / 4))
            starts.append({"at": r2(p), "yaw": g.yaw_of(h)})
    route = lv.plan(net, rng, stop_lanes, dict(start=lane, length=(600, 900)), tries=50)
    last = route.lanes[-1]
    c, h = g.point_at(last.street.pts, last.street_s(route.s_finish))
    return {"start_points": starts, "finish": {"name": "race_finish", **box(c, h, [last.street.width, 4, 5])}}


# A policeman stands at least this far from a tram line: half the tram's width and room.
POLICE_TRAM_CLEARANCE = 3.0
# Half a tram's length and width: its body reaches this far past each end of its line
# and to each side of it.
TRAM_HALF_LENGTH, TRAM_HALF_WIDTH = 7.5, 1.2


def parked_cars(net, rng):
    parked = []
    plain = [s for s in net.streets if s.straight and s.limit <= 50 and s.length > 60]
    for k in range(8):
        st = rng.choice(plain)
        s = rng.uniform(net.setback(st.a) + 8, st.length - net.setback(st.b) - 8)
        c, h = g.point_at(st.pts, s)
        side = rng.choice((-1, 1))
        p = g.add(c, g.mul(g.right_of(h), side * (st.width / 2 + 1.3)))
        if fu.on_any_road(net, p, 0.2):
            continue
        parked.append({"name": f"parked_{k}", "at": r2(p), "yaw": g.yaw_of(h if side > 0 else g.mul(h, -1)),
                       "model": rng.randrange(9)})
    return parked


def _tram_reach(a, b):
    """Where a tram's body goes on its line from a to b: half a tram past each end."""
    d = g.unit(g.sub(b, a))
    return [g.add(a, g.mul(d, -TRAM_HALF_LENGTH)), g.add(b, g.mul(d, TRAM_HALF_LENGTH))]


def _track_clear(roads, a, b):
    """Whether a tram's body, running from a to b (and half a tram past each end), keeps
    off every road of the file: the streets, the fuel forecourt, the parking bays."""
    ends = _tram_reach(a, b)
    for road in roads:
        for p, q in zip(road["points"], road["points"][1:]):
            p, q = tuple(p), tuple(q)
            gap = min(lv.segment_gap(ends[0], ends[1], p, q), lv.segment_gap(p, q, ends[0], ends[1]))
            if gap < road["width"] / 2 + TRAM_HALF_WIDTH + 0.3:
                return False
    return True


def trams_and_police(net, roads, trams):
    """Tram lines beside the boulevards, on the first side of the street their track keeps
    clear of every road on; then the policemen, on junction corners clear of the trams."""
    police, tram_lines = [], []
    tram_sides = {}  # street name: the side of it (+1 right of a to b, -1 left) its tram runs on
    if trams:
        # Not beside a tunnel: its walls stand where the track would run.
        lines = [s for s in net.streets if s.rank == 2 and s.straight and s.tunnel is None]
        for k, st in enumerate(lines[:3]):
            off = st.width / 2 + 3.5
            # A tram standing at an end of its line keeps its whole body short of the
            # cross street and of the walkers' line beside it (3 m off the kerb), or it
            # stands across that street's lanes or in the walkers' way.
            reach = [max(o.width for o in net.at_node(n)) / 2 + TRAM_HALF_LENGTH + 4 for n in (st.a, st.b)]
            a, h = g.point_at(st.pts, reach[0])
            b, _ = g.point_at(st.pts, st.length - reach[1])
            for sign in (1, -1):
                side = g.mul(g.right_of(h), sign)
                line = [r2(g.add(a, g.mul(side, off))), r2(g.add(b, g.mul(side, off)))]
                if _track_clear(roads, tuple(line[0]), tuple(line[1])):
                    tram_lines.append({"name": f"tram_{k}", "line": line, "speed": 5})
                    tram_sides[st.name] = sign
                    break
    tram_reach = [_tram_reach(t["line"][0], t["line"][-1]) for t in tram_lines]
    for k, n in enumerate(sorted(net.lights)[:2]):
        p = net.nodes[n]
        # On a corner of the junction, facing into it; not one a tram line runs past.
        for sx, sz in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            corner, to = (p[0] + 9 * sx, p[1] + 9 * sz), (p[0] + 6 * sx, p[1] + 6 * sz)
            if all(g.polyline_distance(q, reach) >= POLICE_TRAM_CLEARANCE
                   for q in (corner, to) for reach in tram_reach):
                break
        police.append({"name": f"police_{k}", "at": r2(corner), "yaw": g.yaw_of((-sx, -sz)),
                       "path": [r2(corner), r2(to)]})
    return tram_lines, police, tram_sides


def build(mid):
    rng = random.Random(1000 + mid)
    city = mid in CITIES
    left = mid in (9, 10, 11, 12)
    net = Net(drive_left=left)
    spec = CITIES.get(mid) or REGIONS[mid]
    blocks = build_city(mid, spec, net, rng) if city else build_region(mid, spec, net, rng)
    open_trapped_corners(net)
    furnish_streets(mid, net, rng, city, spec)

    coords = [p for s in net.streets for p in s.pts]
    half = max(max(abs(x), abs(z)) for x, z in coords) + 150
    half = float(int((half + 49) // 50 * 50))

    lights, stops = fu.lights_and_stops(net)
    stop_lanes = {z["name"][5:] for z in stops}
    rails, beacons = fu.railways(net, half)
    entries, wrong = fu.oneways(net)
    tunnel_zones, tunnel_blocks = fu.tunnels(net)
    # Cameras, coins, puddles and the entry points stand in the outer lanes.
    lanes = [l for l in net.outer_lanes() if l.street.tunnel is None]

    zones = stops + fu.limits(net) + fu.solid_lines(net) + tunnel_zones
    cams = [l for l in lanes if l.street.limit >= 70]
    for k in range(2):
        lane, s = lane_spot(net, rng, cams or lanes)
        p, h = lane.at(s)
        zones.append({"name": f"speedcam_{k}", "tag": "SpeedCam", **box(p, h, [fu.LANE_W, 4, 3])})
    coins = []
    for k in range(6):
        lane, s = lane_spot(net, rng, lanes)
        coins.append({"id": k + 1, "at": r2(lane.at(s)[0])})
    puddles = []
    for k in range(3):
        lane, s = lane_spot(net, rng, lanes)
        puddles.append({"name": f"puddle_{k}", "at": r2(lane.at(s)[0]), "size": [3, 2, 3]})

    roads = [{"name": f"road_{s.name}", "points": [r2(p) for p in s.pts], "width": s.width} for s in net.streets]
    fuel_street = max((s for s in net.streets if s.straight and s.limit <= 70 and s.tunnel is None
                       and s.crossing is None and s.railway is None), key=lambda s: s.length)
    c, h = g.point_at(fuel_street.pts, fuel_street.length / 2 + 20)
    side = g.right_of(h)
    fc = g.add(c, g.mul(side, fuel_street.width / 2 + 3))
    roads.append({"name": "road_fuel_forecourt", "points": [r2(g.add(fc, g.mul(h, -14))), r2(g.add(fc, g.mul(h, 14)))],
                  "width": 6})
    fuel = [{"name": "fuel_station", "at": r2(g.add(fc, g.mul(side, 0.5))), "yaw": g.yaw_of(h), "size": [4, 4, 10]}]

    waypoints = fu.waypoints(net)
    bike_waypoints = [w["name"] for w in waypoints[::4] if not w["name"].startswith(("x_", "road_highway", "highway", "spur"))]

    palette = PALETTES[spec["palette"]] if city else PALETTES["village"]
    buildings = fu.buildings_in_blocks(net, rng, blocks, palette, (8, 40) if city else (5, 9)) + tunnel_blocks
    trees = fu.scatter_trees(net, rng, 30 if city else 14, 5, 9 if city else 25, half - 5)
    parked = parked_cars(net, rng)

    free_lane = lanes[0]
    free_spawn = {"at": r2(free_lane.at(free_lane.s0 + 10)[0]), "yaw": g.yaw_of(free_lane.at(free_lane.s0 + 10)[1])}
    enter = []
    for lane in rng.sample(lanes, 3):
        p, hh = lane.at((lane.s0 + lane.s1) / 2)
        enter.append({"at": r2(p), "yaw": g.yaw_of(hh)})

    m = {
        "id": mid, "name": NAMES[mid], "city": city, "drive_side": "left" if left else "right",
        "ground_size": 2 * half, "roads": roads,
        "network": {"waypoints": waypoints, "zones": wrong, "traffic_lights": lights,
                    "pedestrian_crossings": fu.crossings(net), "railway_crossings": rails,
                    "one_way_entries": entries, "street_lights": fu.street_lights(net, rng),
                    "blink_lights": beacons},
        "bike_waypoints": bike_waypoints, "pavements": [],
        "zones": zones, "fuel_points": fuel, "coins": coins, "puddles": puddles,
        "scenery": {"buildings": buildings, "trees": trees},
        "parked_cars": parked, "trams": [], "police": [],
        "free_spawn": free_spawn, "enter_spawn_points": enter,
        "levels": make_levels(mid, net, rng, stop_lanes, not city, not city and spec["snow"]),
        "multiplayer": multiplayer(net, rng, stop_lanes),
    }
    for level in m["levels"]:
        if level["route"] in (2, 4):  # the reverse-parking levels
            lv.finish_in_bay(m, level)
    m["trams"], m["police"], tram_sides = trams_and_police(net, m["roads"], city and spec["trams"])
    m["pavements"] = fu.pavements(net, tram_sides)
    if mid == 13:
        m["challenge_levels"] = [mile_level(net, 402.34)]
    if mid == 11:
        m["challenge_levels"] = [mile_level(net, 804.67)]
    return m


def main(argv):
    ids = [int(a) for a in argv[1:]] or list(range(20))
    for mid in ids:
        m = build(mid)
        path = os.path.join(ROOT, "data", "maps", f"map_{mid:02d}.json")
        with open(path, "w") as f:
            json.dump(m, f, indent=1)
            f.write("\n")
        print(f"{path}: {NAMES[mid]}, {len(m['roads'])} roads, {len(m['network']['waypoints'])} waypoints")


if __name__ == "__main__":
    main(sys.argv)
