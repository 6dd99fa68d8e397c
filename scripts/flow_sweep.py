#!/usr/bin/env python3
"""The whole game played as a careless player, launch after launch on one profile.

Each seed is one data folder and several launches of the whole game headless (--ui-script),
the first on a fresh profile (past the tutorial with --tutorial-done, or into the tutorial on
every fourth seed), the later ones returning with the calendar clock moved on (--clock-ahead).
Every launch taps the buttons the screen shows at random ("pick" taps, the game's own list of
what a finger could press), with bursts of repeated taps, taps during transitions, the back key,
taps and swipes anywhere. The run's event lines (--list-buttons) are judged: see
docs/play-sweep.md, "Flow sweep".

  scripts/flow_sweep.py                   # 12 seeds, 4 launches each
  scripts/flow_sweep.py --seeds 40 --first-seed 100 --jobs 4 --keep
  FR_FARERUSH=build/asan/src/app/farerush scripts/flow_sweep.py --asan --seeds 2
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.environ.get("FR_FARERUSH", os.path.join(ROOT, "build/release/src/app/farerush"))
MAX_FUEL = 5
FUEL_SECONDS = 300
MENU_SCENES = ("Main",)
LOADING_SCENES = ("LoadingScene", "Splash")


def make_script(rng, length):
    """Timed touches on the real clock: mostly taps on a shown button, picked at random."""
    lines, t = [], 0.4 + rng.random() * 0.6
    while t < length:
        r = rng.random()
        if r < 0.62:
            lines.append({"rt": round(t, 3), "touch": "tap", "pick": rng.randrange(1000)})
        elif r < 0.70:
            # The same button again and again, faster than the panels move.
            pick = rng.randrange(1000)
            for _ in range(rng.randint(2, 5)):
                lines.append({"rt": round(t, 3), "touch": "tap", "pick": pick})
                t += 0.06 + rng.random() * 0.12
        elif r < 0.76:
            lines.append({"rt": round(t, 3), "touch": "back"})
        elif r < 0.86:
            lines.append({"rt": round(t, 3), "touch": "tap", "at": [rng.randint(20, 1060), rng.randint(20, 1900)]})
        elif r < 0.94:
            y = rng.randint(500, 1400)
            x0, x1 = (rng.randint(600, 1000), rng.randint(80, 480)) if rng.random() < 0.5 else (rng.randint(80, 480), rng.randint(600, 1000))
            lines.append({"rt": round(t, 3), "touch": "swipe", "from": [x0, y], "to": [x1, y + rng.randint(-60, 60)], "ms": rng.randint(80, 700)})
        else:
            lines.append({"rt": round(t, 3), "touch": "hold", "at": [rng.randint(60, 1020), rng.randint(300, 1500)], "ms": rng.randint(150, 2500)})
        # Quick taps right after a tap land in the transition it starts.
        t += 0.05 + rng.random() * 0.25 if rng.random() < 0.3 else 0.4 + rng.random() * 2.2
    return lines


def run_launch(args, data, script_lines, extra, workdir, n):
    path = os.path.join(workdir, f"launch{n}.jsonl")
    with open(path, "w") as f:
        for l in script_lines:
            f.write(json.dumps(l) + "\n")
    cmd = [GAME, "--headless", "--data-dir", data, "--ui-script", path, "--list-buttons"] + extra
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=args.timeout, env=env)
        code, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        code = "hang"
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        err = ""
    events = []
    for line in out.splitlines():
        if line.startswith("{"):
            try:
                events.append(json.loads(line))
            except ValueError:
                pass
    with open(os.path.join(workdir, f"launch{n}.out"), "w") as f:
        f.write(out)
    with open(os.path.join(workdir, f"launch{n}.err"), "w") as f:
        f.write(err)
    return {"cmd": " ".join(cmd), "code": code, "events": events, "err": err}


def judge_launch(run, state, faults, n, tutorial):
    """Checks one launch's events against the profile carried from the launches before."""
    ev = run["events"]
    if run["code"] != 0:
        faults.append(("exit", n, f"exit code {run['code']}"))
    bad_err = [l for l in run["err"].splitlines() if "[error]" in l or "[warn]" in l or "AddressSanitizer" in l or "runtime error:" in l]
    for l in bad_err[:3]:
        faults.append(("stderr", n, l[:200]))
    scene, coins, fuel, first_coins, first_fuel = None, None, None, None, None
    last_change_t, last_buttons, idle_from = 0.0, None, None
    offline_fuel_checked = False
    collect_at = -1e9
    price, price_before, over = None, None, None  # the garage button's price shown last; the last game over (t, total)
    quest_shown_from = None  # the quest panel is up: a hold or a tap anywhere may collect
    for e in ev:
        k = e.get("event")
        t = e.get("t", 0)
        if k == "scene":
            scene = e["scene"]
            quest_shown_from = None
        elif k == "panel" and e.get("push"):
            quest_shown_from = t if e["push"] in ("QUEST_PANEL", "ALERT_PANEL") and (e["push"] == "QUEST_PANEL" or quest_shown_from is not None) else None
        elif k == "coins":
            c = e["coins"]
            if c < 0:
                faults.append(("coins", n, f"balance {c} at t={t}"))
            if coins is not None and abs(c - coins) > 1e-3:
                d = round(c - coins, 3)
                if scene in MENU_SCENES:
                    # Spending: the price the garage's button showed; earning: a quest's reward.
                    # (The garage shows the next price in the same frame as the purchase.)
                    ok = (d < 0 and any(p is not None and abs(-d - p) < 1e-3 for p in (price, price_before))) or (d > 0 and quest_shown_from is not None)
                else:
                    # A coin picked up on the road, or the result board's total at the game over.
                    ok = abs(d - 10) < 1e-3 or (over is not None and abs(t - over[0]) < 0.1 and abs(d - over[1]) < 1e-3)
                if not ok:
                    faults.append(("coins", n, f"{coins} -> {c} at t={t} on {scene}: not a shown amount"))
            if first_coins is None:
                first_coins = c
                if state.get("coins") is not None and abs(c - state["coins"]) > 1e-3:
                    faults.append(("relaunch", n, f"coins {c} after relaunch, {state['coins']} when the last launch ended"))
            coins = c
        elif k == "fuel":
            f = e["fuel"]
            # Only a quest's fuel reward (a collect tap just before) may take it past the cap.
            if f < 0 or (f > MAX_FUEL and fuel is not None and f > fuel and t - collect_at > 0.3 and quest_shown_from is None):
                faults.append(("fuel", n, f"fuel {f} at t={t}"))
            if first_fuel is None:
                first_fuel = f
                if state.get("fuel") is not None and f != state["fuel"]:
                    faults.append(("relaunch", n, f"fuel {f} after relaunch, {state['fuel']} when the last launch ended"))
            elif not offline_fuel_checked and state.get("expect_fuel") is not None and scene == "Main":
                offline_fuel_checked = True
                if f != state["expect_fuel"]:
                    faults.append(("fuel time", n, f"fuel {first_fuel} -> {f} on the menu after {state['away']} s away, expected {state['expect_fuel']}"))
            fuel = f
        elif k == "topBar" and not offline_fuel_checked and state.get("expect_fuel") is not None:
            offline_fuel_checked = True
            if fuel != state["expect_fuel"]:
                faults.append(("fuel time", n, f"fuel {fuel} on the menu after {state['away']} s away, expected {state['expect_fuel']}"))
        elif k == "gameOver":
            over = (t, e.get("totalCoin", 0))
        elif k == "garage":
            car, owned = e["car"], e["owned"]
            price_before = price
            price = float(e["button"]) if str(e.get("button", "")).replace(".", "", 1).isdigit() else None
            if owned:
                state.setdefault("owned", {})[car] = max(state.get("owned", {}).get(car, 0), e["lv"])
            elif car in state.get("owned", {}):
                faults.append(("car lost", n, f"{car} shown locked at t={t}, owned before"))
            if owned and e["lv"] < state.get("owned", {}).get(car, 0):
                faults.append(("car lost", n, f"{car} at LV {e['lv']}, LV {state['owned'][car]} before"))
        elif k == "touch" and "refused" not in e and ("BtnCollect" in e["on"] or e["on"].endswith("/ColBtn")):
            collect_at = t
        elif k == "buttons":
            shown = [b["on"] for b in e["shown"]]
            last_buttons = (t, scene, shown)
        if k not in ("buttons", "touch"):
            last_change_t = t
    # A screen with no way out: the run ended on a menu screen with nothing to press.
    if last_buttons and last_buttons[1] in MENU_SCENES and not last_buttons[2] and not tutorial:
        faults.append(("no way out", n, f"no button shown on {last_buttons[1]} since t={last_buttons[0]}"))
    summary = next((e for e in ev if e.get("event") == "summary"), None)
    if summary is None and run["code"] == 0:
        # A clean quit by the back key ends without a summary line: fine.
        pass
    if coins is not None:
        state["coins"] = coins
    if fuel is not None:
        state["fuel"] = fuel
    state["scene"] = scene


def dead_buttons(runs):
    """Buttons tapped at least 3 times that never led anywhere: no event but taps within 1.5 s."""
    taps, live = {}, set()
    for run in runs:
        ev = run["events"]
        for i, e in enumerate(ev):
            if e.get("event") != "touch" or "refused" in e:
                continue
            on = e["on"]
            taps[on] = taps.get(on, 0) + 1
            for f in ev[i + 1:]:
                if f.get("t", 0) > e.get("t", 0) + 1.5:
                    break
                if f.get("event") not in ("touch", "buttons"):
                    live.add(on)
                    break
                if f.get("event") == "buttons" and f.get("t", 0) > e.get("t", 0):
                    live.add(on)
                    break
    return {on: n for on, n in taps.items() if n >= 3 and on not in live}


def play_seed(args, seed):
    rng = random.Random(seed * 7919 + 17)
    workdir = tempfile.mkdtemp(prefix=f"flow{seed}-", dir=args.out)
    data = os.path.join(workdir, "data")
    tutorial = seed % 4 == 0
    state, faults, runs, ahead = {}, [], [], 0
    for n in range(args.launches):
        extra = ["--seed", str(seed * 100 + n)]
        if n == 0 and not tutorial:
            extra.append("--tutorial-done")
        if n > 0:
            # Away 0, a few minutes or hours; the middle of a fuel interval, clear of its edges.
            away = rng.choice([0, 0, FUEL_SECONDS + 150, 2 * FUEL_SECONDS + 150, 3 * FUEL_SECONDS + 150, 7200])
            ahead += away
            state["away"] = away
            f = state.get("fuel")
            state["expect_fuel"] = None if f is None or state.get("scene") != "Main" else (f if f >= MAX_FUEL else min(MAX_FUEL, f + away // FUEL_SECONDS))
        if ahead:
            extra += ["--clock-ahead", str(ahead)]
        length = rng.choice([20, 40, 60, 90, 140])
        run = run_launch(args, data, make_script(rng, length), extra, workdir, n)
        runs.append(run)
        judge_launch(run, state, faults, n, tutorial and n == 0)
        state.pop("expect_fuel", None)
        if run["code"] == "hang":
            break
    log = os.path.join(data, "farerush.log")
    logged = []
    if os.path.exists(log):
        with open(log, errors="replace") as f:
            logged = [l.rstrip() for l in f if "[error]" in l or "[warn]" in l]
    for l in logged[:5]:
        faults.append(("logged", -1, l[:200]))
    stats = {
        "seed": seed,
        "tutorial": tutorial,
        "launches": len(runs),
        "taps": sum(1 for r in runs for e in r["events"] if e.get("event") == "touch" and "refused" not in e),
        "stages": sum(1 for r in runs for e in r["events"] if e.get("event") == "stage"),
        "gameOvers": sum(1 for r in runs for e in r["events"] if e.get("event") == "gameOver"),
        "panels": sorted({e.get("push") for r in runs for e in r["events"] if e.get("event") == "panel" and e.get("push")}),
        "faults": faults,
        "dead": dead_buttons(runs),
        "dir": workdir,
        "cmds": [r["cmd"] for r in runs],
    }
    with open(os.path.join(workdir, "summary.json"), "w") as f:
        json.dump(stats, f, indent=1)
    if not faults and not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return stats


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", type=int, default=12)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--launches", type=int, default=4)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--keep", action="store_true", help="keep every seed's folder, not only faulty ones")
    ap.add_argument("--asan", action="store_true", help="the game is a sanitizer build (its reports are looked for in every run anyway): a longer timeout")
    ap.add_argument("--out", default=None, help="where the seeds' folders go (a new temporary folder)")
    args = ap.parse_args()
    if args.asan:
        args.timeout = max(args.timeout, 900)
    args.out = args.out or tempfile.mkdtemp(prefix="flow-sweep-")
    os.makedirs(args.out, exist_ok=True)
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda s: play_seed(args, s), seeds))
    print(f"{'seed':>5} {'start':>9} {'launch':>6} {'taps':>5} {'stages':>6} {'over':>4}  faults")
    dead_all = {}
    for r in results:
        kinds = sorted({f[0] for f in r["faults"]})
        print(f"{r['seed']:>5} {'tutorial' if r['tutorial'] else 'menus':>9} {r['launches']:>6} {r['taps']:>5} {r['stages']:>6} {r['gameOvers']:>4}  {', '.join(kinds) or '-'}")
        for on, n in r["dead"].items():
            dead_all[on] = dead_all.get(on, 0) + n
    panels = sorted({p for r in results for p in r["panels"]})
    print(f"\npanels reached: {', '.join(panels)}")
    if dead_all:
        print("buttons tapped 3+ times in a seed that never led anywhere:")
        for on, n in sorted(dead_all.items()):
            print(f"  {on}: {n} taps")
    bad = [r for r in results if r["faults"]]
    for r in bad:
        print(f"\nseed {r['seed']} ({r['dir']}):")
        for kind, n, what in r["faults"][:12]:
            print(f"  launch {n}: {kind}: {what}")
    print(f"\n{len(results)} seeds, {sum(r['launches'] for r in results)} launches, {len(bad)} with faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
