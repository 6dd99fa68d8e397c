#!/usr/bin/python3
"""Writes the game's tables, assets/tables/FareRushTables.xlsx, from the design below and the map
list assets/maps.json (road, marker and line names, marker places for the trip lengths).

Run with Debian's python3 and its python3-openpyxl package:
    /usr/bin/python3 tools/tablegen/make_tables.py
The build does not run this: it converts the committed workbook (tools/tableconv). Run it after
changing the design here or the maps, and commit the workbook. The output is byte-for-byte
reproducible.

Sheets named after a record class (ConfigCar, ConfigStage, ConfigQuest, ConfigNpcLine) become
the configuration files; row 1 holds the member names; every cell of a text member is text.
"""
import io
import json
import math
import os
import re
import sys
import zipfile

import openpyxl

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAPS = os.path.join(ROOT, "assets", "maps.json")
OUT = os.path.join(ROOT, "assets", "tables", "FareRushTables.xlsx")

# ---------------------------------------------------------------------------------------------
# Cars: four cabs of five levels. Every level raises top speed, the accel value and nitro time;
# a fully upgraded cab is about as fast as the next one bought new, so the coins can go either way.
# accel is a rating (the car screen's bar is accel / 10); the taxi turns it into the smoothing time
# of its driving force, 9 / accel seconds, so a higher rating always gets off the line quicker.
CARS = [
    # name, icon, description, base speed, base accel, base nitro, prices of levels 1..5
    ("Yellow Cab", "car_01", "The old reliable. Cheap to tune up.", 20.0, 3.0, 2.0, [0, 400, 800, 1400, 2200]),
    ("City Runner", "car_02", "Nimble and quick off the mark.", 22.0, 3.5, 2.4, [3000, 900, 1500, 2300, 3300]),
    ("Night Express", "car_03", "Long nitro for long avenues.", 24.0, 4.0, 2.8, [6500, 1600, 2500, 3700, 5200]),
    ("Thunder Taxi", "car_04", "The fastest fare in town.", 26.0, 4.5, 3.2, [12000, 2400, 3800, 5500, 7800]),
]
LEVELS = 5
SPEED_STEP, ACCEL_STEP, BOOST_STEP = 1.5, 0.3, 0.25

# ---------------------------------------------------------------------------------------------
# Stages. Trip times come from the marker places on the map: the taxi's average speed over a
# trip (crossings, traffic) is taken as `pace` units per second, rising with the stage, so the
# later stages leave less slack.
MAIN_STAGES = [
    # id, map, name, description, start marker, goal marker, passengers, difficulty, pace
    ("1", "city_harbor", "Harbour Warm-up", "A short ride along the docks.", 2, 5, 1, 0, 9.0),
    ("2", "city_harbor", "Morning Catch", "Fishmongers need a lift across the harbour.", 1, 4, 1, 0, 9.5),
    ("3", "city_harbor", "Ferry Rush", "Two passengers, one ferry to catch.", 3, 5, 2, 0, 10.0),
    ("4", "city_downtown", "Downtown Debut", "Find your way through the avenues.", 2, 4, 1, 0, 10.5),
    ("5", "city_downtown", "Lunch Hour", "Office workers on a tight schedule.", 3, 6, 2, 1, 11.0),
    ("6", "city_downtown", "Road Works", "Mind the barriers on the way.", 1, 3, 2, 1, 11.5),
    ("7", "city_hills", "Up the Hill", "The hills slow everyone down. Not you.", 1, 3, 1, 1, 12.0),
    ("8", "city_hills", "Vineyard Tour", "Tourists with a view to see.", 6, 4, 2, 1, 12.5),
    ("9", "city_hills", "Triple Trouble", "Three fares back to back.", 3, 3, 3, 2, 13.0),
    ("10", "city_outskirts", "Open Road", "Long roads, heavy trucks.", 3, 3, 2, 1, 13.5),
    ("11", "city_outskirts", "Flight to Catch", "A plane will not wait.", 1, 4, 3, 2, 14.0),
    ("12", "city_outskirts", "Rush Hour King", "The hardest shift of them all.", 3, 4, 3, 2, 14.5),
]
SIDE_STAGES = [
    ("101", "city_harbor", "Lost Tourist", "Show a lost tourist the harbour hotel.", 6, 4, 1, 0, 10.0),
    ("102", "city_harbor", "Sailors on Leave", "Two sailors, one last night in town.", 1, 3, 2, 1, 11.5),
    ("103", "city_downtown", "Museum Night", "The exhibition opens in minutes.", 3, 4, 1, 1, 12.0),
    ("104", "city_downtown", "Wedding Party", "Three guests late for the ceremony.", 1, 5, 3, 2, 13.0),
    ("105", "city_hills", "Cable Car Dash", "Catch the last cable car of the day.", 6, 6, 2, 1, 12.5),
    ("106", "city_outskirts", "Race Day", "Fans heading to the race track.", 1, 5, 2, 2, 14.0),
]
TUTORIAL = ("10000", "super_neo4_3", "Driving School", "Learn to change lanes, drift and use nitro.", 1, 1, 1, "", 6.0)
CRUSH = ("10001", "crush_ring", "Crush Hour", "Smash through the traffic for bonus coins!", 1, 1, 1, 2, 0)
CRUSH_TIME = 60
SIDE_REWARD = {0: "0:200", 1: "0:300", 2: "0:450|1:1"}
WAIT = 10  # seconds of pick-up and boost before the first trip's clock matters
TURN_ALLOWANCE = 1.25  # streets are not straight lines between markers

# ---------------------------------------------------------------------------------------------
# Quests: main quests (type 0) form a chain through `front`; daily quests (type 1) start over
# each day. Goals are "goal type,parameter,target": 1 finish stages (parameter a stage id, 0 =
# any), 3 knock cars flying (1 big, 2 small), 4 upgrade a car. "Own cars" (2) never advances,
# so no quest uses it. Rewards "kind,amount|...": 0 coins, 1 fuel. source: 1 stage select, 2 upgrade.
QUESTS = [
    # id, type, goal, icon, name, text, reward, front, source
    ("1", "0", "1,0,1", "quest_stage", "First Fare", "Finish any stage", "0,300", "0", "1"),
    ("2", "0", "4,0,1", "quest_upgrade", "Tune-up", "Upgrade your taxi once", "0,200|1,1", "1", "2"),
    ("3", "0", "1,1,1", "quest_stage", "Harbour Run", "Clear stage 1", "0,200", "1", "1"),
    ("4", "0", "1,3,1", "quest_stage", "Ferry Caught", "Clear stage 3", "0,300", "3", "1"),
    ("5", "0", "3,2,5", "quest_crash", "Fender Bender", "Knock 5 small cars flying", "0,300", "1", "1"),
    ("6", "0", "1,5,1", "quest_stage", "Lunch Delivered", "Clear stage 5", "0,400|1,1", "4", "1"),
    ("7", "0", "4,0,5", "quest_upgrade", "Gearhead", "Upgrade your taxis 5 times", "0,600", "2", "2"),
    ("8", "0", "1,7,1", "quest_stage", "Hill Climber", "Clear stage 7", "0,500", "6", "1"),
    ("9", "0", "3,1,5", "quest_crash", "Truck Tipper", "Knock 5 big cars flying", "0,500", "5", "1"),
    ("10", "0", "1,0,20", "quest_stage", "Regular Driver", "Finish 20 stages", "0,800|1,2", "3", "1"),
    ("11", "0", "1,9,1", "quest_stage", "Triple Fare", "Clear stage 9", "0,700", "8", "1"),
    ("12", "0", "3,2,30", "quest_crash", "Road Menace", "Knock 30 small cars flying", "0,800", "9", "1"),
    ("13", "0", "1,12,1", "quest_stage", "Rush Hour King", "Clear stage 12", "0,1200|1,3", "11", "1"),
    ("14", "0", "4,0,12", "quest_upgrade", "Master Mechanic", "Upgrade your taxis 12 times", "0,1500", "7", "2"),
    ("15", "0", "1,10001,3", "quest_crash", "Crush Fan", "Play Crush Hour 3 times", "0,600", "1", "1"),
    ("101", "1", "1,0,3", "quest_stage", "Daily Shift", "Finish 3 stages today", "0,200", "0", "1"),
    ("102", "1", "1,0,6", "quest_stage", "Overtime", "Finish 6 stages today", "0,400|1,1", "101", "1"),
    ("103", "1", "3,2,10", "quest_crash", "Bumper Cars", "Knock 10 small cars flying today", "0,250", "0", "1"),
    ("104", "1", "3,1,3", "quest_crash", "Heavy Hitter", "Knock 3 big cars flying today", "0,300", "0", "1"),
    ("105", "1", "4,0,1", "quest_upgrade", "Daily Tuning", "Upgrade a taxi today", "1,1", "0", "2"),
    ("106", "1", "1,10001,1", "quest_crash", "Crush Time", "Play Crush Hour today", "0,300", "0", "1"),
    ("107", "1", "3,2,25", "quest_crash", "Demolition Derby", "Knock 25 small cars flying today", "0,500|1,1", "103", "1"),
]

CAR_COLUMNS = ["id", "name", "icon", "model", "txt", "maxspeed", "accel", "boost", "lv", "price", "stats"]
STAGE_COLUMNS = [
    "id", "map", "name", "terrain", "txt", "time", "icon", "type", "front", "expend", "difficulty", "rank", "reward",
    "guest_num", "guset1_num", "guest1_start", "guset1_roadid", "guest1_goal", "guest1_goal_roadid",
    "guest1_goal_name", "guest1_goal_pic", "guest1_addtime", "guset2_num", "guest2_start", "guset2_roadid",
    "guest2_goal", "guest2_goal_roadid", "guest2_goal_name", "guest2_goal_pic", "guest2_addtime", "guset3_num",
    "guest3_start", "guset3_roadid", "guest3_goal", "guest3_goal_roadid", "guest3_goal_name", "guest3_goal_pic"]
QUEST_COLUMNS = ["id", "type", "type2", "icon", "name", "txt", "reward", "front", "source"]
LINE_COLUMNS = ["id", "num1", "num2", "map"]


def fail(msg):
    sys.exit("make_tables: " + msg)


def check_maps(doc):
    maps = {}
    for m in doc["maps"]:
        name = m["name"]
        if name in maps:
            fail(f"map {name} twice")
        cols, rows = m["grid"]["cols"], m["grid"]["rows"]
        expect = [((i, j), (i + 1, j)) for j in range(rows) for i in range(cols - 1)]
        expect += [((i, j), (i, j + 1)) for i in range(cols) for j in range(rows - 1)]
        roads = {}
        for k, (r, (a, b)) in enumerate(zip(m["roads"], expect)):
            if r["name"] != f"road_{k}" or tuple(r["from"]) != a or tuple(r["to"]) != b:
                fail(f"{name}: road {k} should be road_{k} from {a} to {b}")
            if r["lanes"] not in (2, 3, 4):
                fail(f"{name}: {r['name']} has {r['lanes']} lanes")
            roads[r["name"]] = r
        if len(m["roads"]) != len(expect):
            fail(f"{name}: {len(m['roads'])} roads, the grid has {len(expect)}")
        for kind in ("startMarkers", "endMarkers"):
            for n, mk in enumerate(m[kind], 1):
                if mk["index"] != n or mk["road"] not in roads or not 0 < mk["at"] < 1 or mk["side"] not in ("left", "right"):
                    fail(f"{name}: bad {kind} entry {mk}")
        for kind in ("ramps", "obstacles", "guideMarkers", "peopleLines"):
            for x in m[kind]:
                if x["road"] not in roads:
                    fail(f"{name}: {kind} entry on unknown road {x['road']}")
        for n, line in enumerate(m["carLines"], 1):
            if line["name"] != f"npccar_{n:02d}":
                fail(f"{name}: car line {n} should be npccar_{n:02d}")
            path = [roads.get(r) for r in line["roads"]]
            if None in path:
                fail(f"{name}: {line['name']} uses an unknown road")
            ends = lambda r: {tuple(r["from"]), tuple(r["to"])}
            links = list(zip(path, path[1:])) + ([(path[-1], path[0])] if line["loop"] else [])
            for x, y in links:
                if not ends(x) & ends(y):
                    fail(f"{name}: {line['name']}: {x['name']} and {y['name']} do not meet")
            if line["minWaypoints"] < max(7, 2 + line["num1"] + line["num2"]):
                fail(f"{name}: {line['name']} needs more waypoints")
        for n, line in enumerate(m["peopleLines"], 1):
            if line["name"] != f"people_{n:02d}" or line["count"] < 1:
                fail(f"{name}: bad pedestrian line {line}")
        maps[name] = m
    return maps


def marker_pos(m, marker):
    road = next(r for r in m["roads"] if r["name"] == marker["road"])
    s = m["grid"]["spacing"]
    (ax, az), (bx, bz) = road["from"], road["to"]
    t = marker["at"]
    return ((ax + (bx - ax) * t) * s, (az + (bz - az) * t) * s)


def trip(m, a, b):
    """Street distance estimate between two markers: Manhattan distance plus turns."""
    (ax, az), (bx, bz) = marker_pos(m, a), marker_pos(m, b)
    return (abs(ax - bx) + abs(az - bz)) * TURN_ALLOWANCE + 40


def round5(x):
    return int(5 * math.ceil(x / 5.0))


def stage_row(maps, sid, mapname, name, txt, start, goal, guests, difficulty, pace, kind):
    m = maps.get(mapname) or fail(f"stage {sid}: unknown map {mapname}")
    starts, ends = m["startMarkers"], m["endMarkers"]
    if not 1 <= start <= len(starts) or not 1 <= goal <= len(ends):
        fail(f"stage {sid}: marker out of range")
    if guests >= 2 and goal in range(1, guests):
        fail(f"stage {sid}: the first trip must not end at end marker {goal}, the next passengers' goal")
    if guests > len(ends):
        fail(f"stage {sid}: not enough end markers")
    s, g = starts[start - 1], ends[goal - 1]
    legs = [trip(m, s, g)]
    chain = [g] + ends[:guests - 1]
    for a, b in zip(chain, chain[1:]):
        legs.append(trip(m, a, b))
    if kind == "crush":
        time, adds = CRUSH_TIME, []
    else:
        time = round5(legs[0] / pace + WAIT)
        adds = [round5(leg / pace + 5) for leg in legs[1:]]
    total = time + sum(adds)
    rank = f"{round(total * 0.35)}|{round(total * 0.2)}|{max(1, round(total * 0.08))}|0"
    if kind == "tutorial":
        rtype, expend, reward = "0", "0", "0:100"
    elif kind == "crush":
        rtype, expend, reward = "3", "0", "0:100"
    elif kind == "main":
        n = int(sid)
        rtype, expend = "1", ("1" if n <= 6 else "2")
        reward = f"0:{120 + 40 * (n - 1)}" + ("|1:1" if n % 4 == 0 else "")
    else:
        rtype, expend, reward = "2", ("2" if difficulty == 2 else "1"), SIDE_REWARD[difficulty]
    row = {c: "" for c in STAGE_COLUMNS}
    row.update({
        "id": sid, "map": mapname, "name": name, "terrain": "Terrain/" + mapname, "txt": txt, "time": str(time),
        "icon": "stage_" + mapname, "type": rtype, "front": "0", "expend": expend, "difficulty": str(difficulty),
        "rank": rank, "reward": reward, "guest_num": str(guests),
        "guset1_num": "1", "guest1_start": str(start), "guset1_roadid": s["road"], "guest1_goal": str(goal),
        "guest1_goal_roadid": g["road"], "guest1_goal_name": g["name"], "guest1_goal_pic": g["pic"],
        "guest1_addtime": str(adds[0]) if guests >= 2 else "0",
    })
    # The second and third passengers ride from where the last trip ended to end markers 1 and 2.
    for n in range(2, guests + 1):
        e = ends[n - 2]
        row.update({
            f"guset{n}_num": "1", f"guest{n}_start": str(n - 1), f"guset{n}_roadid": starts[n - 2]["road"],
            f"guest{n}_goal": str(n - 1), f"guest{n}_goal_roadid": e["road"], f"guest{n}_goal_name": e["name"],
            f"guest{n}_goal_pic": e["pic"]})
    if guests >= 3:
        row["guest2_addtime"] = str(adds[1])
    return row


def build(maps):
    cars = []
    for cid, (name, icon, txt, speed, accel, boost, prices) in enumerate(CARS):
        for lv in range(1, LEVELS + 1):
            cars.append([str(cid), name, icon, str(cid + 1), txt, speed + SPEED_STEP * (lv - 1),
                         round(accel + ACCEL_STEP * (lv - 1), 2), round(boost + BOOST_STEP * (lv - 1), 2), lv,
                         prices[lv - 1], cid + 1])
    stages = [stage_row(maps, *TUTORIAL, "tutorial"), stage_row(maps, *CRUSH, "crush")]
    stages += [stage_row(maps, *s, "main") for s in MAIN_STAGES]
    stages += [stage_row(maps, *s, "side") for s in SIDE_STAGES]
    if maps[TUTORIAL[1]]["kind"] != "tutorial" or maps[CRUSH[1]]["kind"] != "crush":
        fail("the tutorial and crush stages must use the tutorial and crush maps")
    ids = [r["id"] for r in stages]
    if len(set(ids)) != len(ids):
        fail("stage ids repeat")
    quest_ids = [q[0] for q in QUESTS]
    for q in QUESTS:
        goal = [int(x) for x in q[2].split(",")]
        if goal[0] not in (1, 3, 4) or (goal[0] == 1 and goal[1] and str(goal[1]) not in ids):
            fail(f"quest {q[0]}: bad goal {q[2]}")
        if q[7] != "0" and q[7] not in quest_ids:
            fail(f"quest {q[0]}: unknown front quest {q[7]}")
        if not re.fullmatch(r"[01],\d+(\|[01],\d+)*", q[6]):
            fail(f"quest {q[0]}: bad reward {q[6]}")
    lines = []
    for m in maps.values():
        for line in m["carLines"]:
            lines.append([line["name"], str(line["num1"]), str(line["num2"]), m["name"]])
        for line in m["peopleLines"]:
            c = line["count"]
            lines.append([line["name"], str((c + 1) // 2), str(c // 2), m["name"]])
    return cars, stages, [list(q) for q in QUESTS], lines


def sheet(wb, title, columns, rows, first=False):
    ws = wb.active if first else wb.create_sheet(title)
    ws.title = title
    ws.append(columns)
    for r in rows:
        ws.append([r[c] for c in columns] if isinstance(r, dict) else r)
    for i, c in enumerate(columns, 1):
        width = max([len(str(c))] + [len(str(ws.cell(row=k, column=i).value or "")) for k in range(2, ws.max_row + 1)])
        ws.column_dimensions[openpyxl.utils.get_column_letter(i)].width = min(40, width + 2)
    ws.freeze_panes = "A2"


def reproducible(data):
    """The saved workbook with fixed dates and our own application name, so that the same
    design always gives the same bytes."""
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            body = src.read(info.filename)
            if info.filename == "docProps/app.xml":
                body = re.sub(rb"<Application>[^<]*</Application>", b"<Application>FareRush tablegen</Application>", body)
            z = zipfile.ZipInfo(info.filename, date_time=(2024, 1, 1, 0, 0, 0))
            z.compress_type = zipfile.ZIP_DEFLATED
            z.external_attr = 0o644 << 16
            dst.writestr(z, body)
    return out.getvalue()


def main():
    with open(MAPS, encoding="utf-8") as f:
        maps = check_maps(json.load(f))
    cars, stages, quests, lines = build(maps)
    wb = openpyxl.Workbook()
    sheet(wb, "ConfigCar", CAR_COLUMNS, cars, first=True)
    sheet(wb, "ConfigStage", STAGE_COLUMNS, stages)
    sheet(wb, "ConfigQuest", QUEST_COLUMNS, quests)
    sheet(wb, "ConfigNpcLine", LINE_COLUMNS, lines)
    notes = wb.create_sheet("Notes")
    for line in __doc__.strip().splitlines():
        notes.append([line])
    fixed = __import__("datetime").datetime(2024, 1, 1)
    wb.properties.created = fixed
    wb.properties.modified = fixed
    wb.properties.creator = "FareRush tablegen"
    buf = io.BytesIO()
    wb.save(buf)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(reproducible(buf.getvalue()))
    print(f"{os.path.relpath(OUT, ROOT)}: {len(cars)} car rows, {len(stages)} stages, {len(quests)} quests, {len(lines)} lines")


if __name__ == "__main__":
    main()
