#!/usr/bin/env python3
"""Writes a touch script that plays a stage's trips to their destinations, for the demo scripts
under assets/demo. At each crossing it tries no touch, a hold on the left half and a hold on the
right half (running the headless game for each) and keeps the one whose next road is nearest the
destination along the streets; when the taxi gets stuck (an oncoming car in its lane) it tries a
swipe to either side. The result holds for the seed and the driving code it was found with: after
changes to the taxi's driving, run it again.

    tools/demoroute/plan_route.py STAGE MAP GOALS SEED OUT
    e.g. tools/demoroute/plan_route.py 11 city_outskirts 4,1,2 20261223 /tmp/stage11.jsonl

GOALS lists the end markers of the trips (the stage's guest1_goal, then 1, then 2). An optional
sixth argument OFFSET moves every touch by that many game seconds, for a stage entered from the
menus in a whole-game script (assets/demo/whole_game.jsonl: the "scene" line of the map gives
the moment, 3.14 s there):

    tools/demoroute/plan_route.py 1 city_harbor 5 20261223 /tmp/stage1.jsonl 3.14

The drive is timed to a few tenths of a second: a turn's hold 0.3 s early or late misses it."""
import json, subprocess, sys, os, tempfile, concurrent.futures as cf
from road_graph import Net
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = os.path.join(ROOT, "build/release/src/app/farerush")
stage, mapname, goals, seed, outfile = sys.argv[1], sys.argv[2], sys.argv[3].split(","), sys.argv[4], sys.argv[5]
offset = float(sys.argv[6]) if len(sys.argv) > 6 else 0.0
net = Net(os.path.join(ROOT, f"build/release/assets/Resources/Scenes/{mapname}.json"))
work = tempfile.mkdtemp(prefix="plan_route_")
goal_roads = [net.road_of(net.markers[f"Markers/EndMarkers/end_{g}"]) for g in goals]
print("goal roads", goal_roads, flush=True)
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
n = [0]
def run(lines):
    n[0] += 1
    d = os.path.join(work, f"{stage}_{n[0]}_{abs(hash(json.dumps(lines)))}")
    os.makedirs(d, exist_ok=True)
    with open(d + "/s.jsonl", "w") as f:
        f.write("\n".join(json.dumps(l) for l in lines) + "\n")
    args = [BIN, "--headless", "--stage", stage, "--seed", seed, "--data-dir", d, "--script", d + "/s.jsonl", "--frames", "15000"]
    out = subprocess.run(args, capture_output=True, text=True, env=env).stdout
    return [json.loads(x) for x in out.splitlines() if x.startswith("{")]
def hold(t, left, ms=1800):
    return {"t": round(t, 2), "touch": "hold", "at": [270 if left else 810, 1000], "ms": ms}
def swipe(t, left):
    return {"t": round(t, 2), "touch": "swipe", "from": [540, 1000], "to": [300 if left else 780, 990], "ms": 120}
def next_road(ev, after, road):
    """The first road other than `road` the taxi enters after `after` (a turn may come later than
    the straight run's)."""
    for e in road_events(ev):
        if e["t"] > after and e["road"] != road:
            return e
    return None
def arrivals(ev, upto=1e9): return [e for e in ev if e["event"] == "arrive" and e["t"] <= upto]
def road_events(ev): return [e for e in ev if e["event"] == "road"]
def road_at(ev, t):
    r = None
    for e in road_events(ev):
        if e["t"] > t: break
        r = e
    return r
script, tc = [], 7.0
while True:
    base = run(script)
    k = len(arrivals(base, tc))
    if k >= len(goals) or any(e["event"] == "timeOver" and e["t"] < tc + 1 for e in base):
        break
    end = min([e["t"] for e in base if e["event"] in ("timeOver", "arrive") and e["t"] > tc] + [1e9])
    if end < 1e9 and any(e["event"] == "arrive" and e["t"] == end for e in base):
        # arrives with no more input: go on to the next trip
        mv = [e for e in base if e["event"] == "state" and e["state"] == "Moving" and e["t"] > end]
        print("ARRIVED (no input) at", end, flush=True)
        tc = mv[0]["t"] if mv else end + 8
        continue
    # first road change after tc
    T, last = None, road_at(base, tc + 1.0)
    for e in road_events(base):
        if e["t"] > tc + 1.0 and e["t"] < end and last and e["road"] != last["road"]:
            T = e["t"]; break
        if e["t"] > tc + 1.0: last = e
    if T is None or T > tc + 25:
        # Stuck (an oncoming car in the taxi's lane, say): a swipe to the other lane frees it.
        swipes = {side: script + [swipe(tc + 1.0, side == "L")] for side in ("L", "R")}
        with cf.ThreadPoolExecutor(2) as ex:
            sres = dict(zip(swipes, ex.map(run, swipes.values())))
        def first_change(ev):
            last = road_at(ev, tc + 1.0)
            for e in road_events(ev):
                if e["t"] > tc + 1.0 and last and e["road"] != last["road"]:
                    return e["t"]
            return 1e9
        best = min(sres, key=lambda k: first_change(sres[k]))
        if first_change(sres[best]) >= (T or 1e9):
            print("stuck at", tc, "and no swipe helps"); break
        print(f"trip {k+1} stuck after {tc:.2f}: swipe {best}", flush=True)
        script = swipes[best]
        continue
    cur = road_at(base, T - 0.05)
    cands = {"none": script, "L": script + [hold(T - 1.3, True)], "R": script + [hold(T - 1.3, False)]}
    with cf.ThreadPoolExecutor(3) as ex:
        res = dict(zip(cands, ex.map(run, cands.values())))
    goal = goal_roads[k]
    sc = {}
    for c, ev in res.items():
        if len(arrivals(ev)) > k and arrivals(ev)[k]["t"] < T + 20: sc[c] = -1e6; continue
        r = next_road(ev, T - 1.5, cur["road"])
        sc[c] = net.cost_from(r["road"], r["reverse"], goal) if r else 1e9
    best = min(sc, key=sc.get)
    nr = next_road(res[best], T - 1.5, cur["road"])
    print(f"trip {k+1} at {T:.2f} on {cur['road']} -> {goal}: {sc} -> {best} ({nr['road'] if nr else '?'})", flush=True)
    script = cands[best]
    tc = T + 0.6
ev = run(script)
for e in ev:
    if e["event"] in ("arrive", "timeOver", "gameOver", "reBoost"): print(e)
with open(outfile, "w") as f:
    f.write("\n".join(json.dumps(dict(l, t=round(l["t"] + offset, 2))) for l in script) + "\n")
