#!/usr/bin/env python3
"""Plays every stage of the stage table headless with seeded random scripts and prints one table
of what happened: how each run ended (won, lost, or no game over within the run), the lines the
game logged as errors or warnings, and what a player would call broken, judged on the taxi's trace
and the event stream. Called by scripts/play-sweep.sh (see docs/play-sweep.md)."""
import argparse, concurrent.futures as cf, json, math, os, random, shutil, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEP = 0.02
# What every run writes on stderr.
QUIET = ("Fare Rush starting", "OpenGL ", "screenshot ")


def stage_ids(build):
    dump = subprocess.run([os.path.join(build, "tools/tableconv/tableconv"), "--dump",
                           os.path.join(build, "assets/Config/ConfigStage.msconfig")],
                          capture_output=True, text=True, check=True).stdout
    rows = [json.loads(l) for l in dump.splitlines() if l.startswith("{")]
    return [(r["id"], float(r.get("time") or 0), int(r.get("guest_num") or 1)) for r in rows]


def random_script(seed, until, pauses):
    """Touch gestures in reference pixels (origin bottom-left) and the player's own actions, one
    every 0.3-2 s. The touches are one finger's, so none starts before the last has lifted."""
    rng = random.Random(seed)
    lines = []
    t = 5.5 + rng.uniform(0, 1)
    free = 0.0  # when the finger is up again
    pause_at = rng.uniform(6.0, 12.0) if pauses else None
    while t < until:
        p = rng.random()
        left = rng.random() < 0.5
        x = 300 if left else 780
        touch = None
        if pause_at is not None and t >= pause_at and t >= free:
            # A pause and its resume early in the run, while the game and real clocks still agree.
            lines.append({"t": round(t, 2), "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"})
            lines.append({"rt": round(t + rng.uniform(0.8, 3.0), 2), "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnResume"})
            pause_at = None
            free = t + 0.1
            t += 0.5
            continue
        if p < 0.22:
            ms = rng.choice([80, 120, 200])
            touch = {"touch": "swipe", "from": [540, 1000], "to": [x, 990], "ms": ms}
        elif p < 0.40:
            ms = rng.choice([150, 400, 900, 1800, 3000])
            touch = {"touch": "hold", "at": [270 if left else 810, rng.choice([700, 1000, 1400])], "ms": ms}
        elif p < 0.50:
            ms = 120
            touch = {"touch": "swipe", "from": [540, 1200], "to": [545, 800], "ms": ms}
        elif p < 0.58:
            ms = 50
            touch = {"touch": "tap", "at": [rng.randint(60, 1020), rng.randint(300, 1800)]}
            # (up to the top bar: a tap there may pause the game, left paused: "pause" below)
        elif p < 0.68:
            lines.append({"t": round(t, 2), "send": "ChangeLine", "args": [left, rng.random() < 0.2]})
        elif p < 0.76:
            lines.append({"t": round(t, 2), "send": "Drift", "args": [left]})
            lines.append({"t": round(t + rng.uniform(0.1, 2.0), 2), "send": "CancelDrift"})
        elif p < 0.84:
            lines.append({"t": round(t, 2), "send": "TurnBack"})
        elif p < 0.92:
            lines.append({"t": round(t, 2), "send": "SpeedUp"})
        elif t >= free:
            # The brake button: refused while the brake panel is not up, tapped while it is.
            n = rng.randint(1, 6)
            for k in range(n):
                lines.append({"t": round(t + 0.12 * k, 2), "touch": "tap", "on": "Canvas/UIBrakePanel/BtnBrake"})
            free = t + 0.12 * n + 0.05
        if touch and t >= free:
            touch["t"] = round(t, 2)
            lines.append(touch)
            free = t + ms / 1000 + 0.06
        t += rng.uniform(0.3, 2.0)
    lines.sort(key=lambda l: l.get("t", l.get("rt")))
    return lines


def check_trace(path, paused=()):
    """The trace checks of tests/app/DriveTrace.h, plus a taxi tipped over or far above the
    ground. `paused` lists the (from, to) game times the game stood paused (the tutorial's
    lessons pause it while the game clock runs on): a taxi standing still then is not stuck."""
    faults = []
    steps = []
    try:
        with open(path) as f:
            for line in f:
                try:
                    j = json.loads(line)
                except ValueError:
                    faults.append(("trace", 0, "a line of the trace is not JSON"))
                    continue
                if isinstance(j.get("pos"), list) and len(j["pos"]) == 3:
                    steps.append(j)
    except OSError:
        return [("trace", 0, "no trace")]

    def num(v):
        return float(v) if isinstance(v, (int, float)) else float("nan")
    last_back = -100.0
    open_ = {}
    fly_at = None
    for i, s in enumerate(steps):
        t = num(s.get("t"))
        x, y, z = (num(v) for v in s["pos"])
        speed, ground = num(s.get("speed")), num(s.get("ground", 0))
        state = s.get("state", "")
        if state == "TurnBack" or s.get("bounce"):
            last_back = t
        if i and num(steps[i - 1].get("speed")) > 5 and speed < 0.5 * num(steps[i - 1].get("speed")):
            last_back = t
        if not all(math.isfinite(v) for v in (x, y, z, speed, num(s.get("yaw")), t)):
            if not open_.get("nan"):
                faults.append(("not finite", t, "a value is not a number"))
            open_["nan"] = True
            continue
        below = math.isfinite(ground) and y < ground - 0.25
        if below and not open_.get("below"):
            faults.append(("below ground", t, f"y {y:.2f} under ground {ground:.2f}"))
        open_["below"] = below
        tilt = num(s.get("tilt", 0))
        tipped = math.isfinite(tilt) and tilt > 40
        if tipped and not open_.get("tipped"):
            faults.append(("tips over", t, f"leans {tilt:.0f} degrees from upright in {state}"))
        open_["tipped"] = tipped
        high = math.isfinite(ground) and y > ground + 25
        if high and fly_at is None:
            fly_at = t
            faults.append(("flies off", t, f"y {y:.1f}, ground {ground:.1f}"))
        if not high:
            fly_at = None
        if i == 0:
            continue
        p = steps[i - 1]
        px, py, pz = (num(v) for v in p["pos"])
        if state == "Wait" or p.get("state") == "Wait" or not math.isfinite(px):
            open_["jump"] = open_["back"] = False
            continue
        d = math.hypot(x - px, z - pz)
        allowed = max(num(p.get("speed")), speed) * STEP * 1.15 + 0.1
        jump = d > allowed
        if jump and not open_.get("jump"):
            faults.append(("jump", t, f"moved {d:.2f} where the speed allows {allowed:.2f}"))
        open_["jump"] = jump
        back = False
        if t - last_back > 1.0 and i >= 20 and d > 0.05:
            h = steps[i - 20]
            hx, hz = px - num(h["pos"][0]), pz - num(h["pos"][2])
            hl = math.hypot(hx, hz)
            if hl > 0.5:
                back = ((x - px) * hx + (z - pz) * hz) / (hl * d) < -0.25
        if back and not open_.get("back"):
            faults.append(("backward", t, f"stepped {d:.2f} against the travel"))
        open_["back"] = back
    # Stuck: 1 s in a driving state without moving 0.2 units.
    win = 50
    driving = lambda s: s.get("state") in ("Moving", "CrossRoadTurn", "Boost") and not s.get("bounce")
    i = 0
    while i + win < len(steps):
        t0, t1 = num(steps[i]["t"]), num(steps[i + win]["t"])
        held = any(t0 <= b + 0.05 and t1 >= a - 0.05 for a, b in paused)
        if not held and all(driving(steps[k]) for k in range(i, i + win + 1)):
            a, b = steps[i]["pos"], steps[i + win]["pos"]
            if all(isinstance(v, (int, float)) for v in a + b) and math.hypot(b[0] - a[0], b[2] - a[2]) < 0.2:
                faults.append(("stuck", num(steps[i]["t"]), f"no progress for 1 s in {steps[i].get('state')} on {steps[i].get('road')}"))
                j = i + win
                while j + 1 < len(steps) and driving(steps[j]):
                    j += 1
                i = j + 1
                continue
        i += 1
    return faults


def check_events(events):
    """What the event stream shows a player: the HUD's numbers, the pay, the panels."""
    faults = []
    pushed = []
    speeds = []
    for e in events:
        ev = e.get("event")
        if ev == "hud":
            text, kind = e.get("text", ""), e.get("type")
            if "nan" in text.lower() or "inf" in text.lower():
                faults.append(("hud", e["t"], f"{kind} shows \"{text}\""))
            if kind == "Speed":
                try:
                    v = float(text)
                    speeds.append(v)
                    if v < 0 or v > 400:
                        faults.append(("hud", e["t"], f"speed {text}"))
                except ValueError:
                    faults.append(("hud", e["t"], f"speed \"{text}\""))
            if kind == "SetDistance":
                try:
                    dist = float(text.split("&")[0].rstrip("m"))
                    if dist < 0:
                        faults.append(("hud", e["t"], f"distance {text}"))
                except ValueError:
                    faults.append(("hud", e["t"], f"distance \"{text}\""))
        elif ev == "panel" and "push" in e:
            pushed.append(e["push"])
        elif ev == "touch" and "refused" in e and "BtnBrake" not in e.get("on", ""):
            faults.append(("tap refused", e["t"], f"{e['on']}: {e['refused']}"))
    over = [e for e in events if e.get("event") == "gameOver"]
    panel = [e for e in events if e.get("event") == "gameOverPanel"]
    if len(over) > 1:
        faults.append(("game over twice", over[1]["t"], ""))
    profile = next((e for e in events if e.get("event") == "profile"), None)
    coins = [e for e in events if e.get("event") == "coins"]
    if over and panel and profile is not None:
        o, pl = over[0], panel[0]
        try:
            total = int(pl.get("total") or 0)
            reward = int(pl.get("stageReward") or 0)
        except ValueError:
            faults.append(("pay", o["t"], f"game-over texts \"{pl.get('total')}\" \"{pl.get('stageReward')}\""))
            total = reward = None
        if total is not None:
            parts = [int(pl.get(k) or 0) for k in ("through", "crash", "stop", "pick")]
            if sum(parts) != total - reward and sum(parts) != total:
                faults.append(("pay", o["t"], f"panel parts {parts} do not add up to total {total} (reward {reward})"))
            if o.get("totalCoin") != total - reward and o.get("totalCoin") != total:
                faults.append(("pay", o["t"], f"run totalCoin {o.get('totalCoin')} but panel total {total}"))
            after = [c for c in coins if c["t"] >= o["t"]]
            before = [c for c in coins if c["t"] < o["t"]]
            start = before[-1]["coins"] if before else profile["coins"]
            end = after[-1]["coins"] if after else start
            if round(end - start) != total:
                faults.append(("pay", o["t"], f"coins {start:.0f} -> {end:.0f} at the game over, the panel says {total}"))
    return faults, pushed


def run_one(args, stage, stime, guests, seed, work):
    until = stime + 5 + 12 * guests
    lines = random_script(seed * 1009 + int(stage), until, pauses=(seed % 3 == 0))
    d = os.path.join(work, f"{stage}_{seed}")
    os.makedirs(d, exist_ok=True)
    script = os.path.join(d, "script.jsonl")
    with open(script, "w") as f:
        f.write("".join(json.dumps(l) + "\n" for l in lines))
    trace = os.path.join(d, "trace.jsonl")
    cmd = [args.game, "--headless", "--stage", stage, "--seed", str(seed), "--script", script, "--trace", trace,
           "--data-dir", os.path.join(d, "data")]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=args.timeout)
        code, out, err = r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired as e:
        code, out, err = "hang", (e.stdout or b"").decode(errors="replace"), ""
    events = []
    for l in out.splitlines():
        if l.startswith("{"):
            try:
                events.append(json.loads(l))
            except ValueError:
                pass
    over = next((e for e in events if e.get("event") == "gameOver"), None)
    if code != 0:
        outcome = f"exit {code}"
    elif over is None:
        pauses = [e for e in events if e.get("event") == "pause"]
        outcome = "paused" if pauses and pauses[-1].get("paused") else "timeout"
    else:
        outcome = "won" if over.get("success") else "lost"
    logged = []
    try:
        with open(os.path.join(d, "data", "farerush.log"), errors="replace") as f:
            logged = [l.rstrip() for l in f if "[error]" in l or "[warn]" in l]
    except OSError:
        pass
    paused, since = [], None
    for e in events:
        if e.get("event") == "pause":
            if e.get("paused"):
                since = e["t"]
            elif since is not None:
                paused.append((since, e["t"]))
                since = None
    if since is not None:
        paused.append((since, 1e9))
    faults = check_trace(trace, paused) if code == 0 else []
    ev_faults, pushed = check_events(events)
    faults += ev_faults
    summary = next((e for e in events if e.get("event") == "summary"), {})
    keep = bool(faults or logged or code != 0 or err.strip())
    if not keep and not args.keep:
        shutil.rmtree(d, ignore_errors=True)
    return {"stage": stage, "seed": seed, "outcome": outcome, "rank": over.get("rank") if over else None,
            "logged": logged, "stderr": [l for l in err.splitlines() if l.strip() and not l.startswith(QUIET)], "faults": faults,
            "panels": pushed, "end": summary.get("t"), "dir": d if keep or args.keep else None,
            "cmd": " ".join(cmd)}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    ap.add_argument("--seeds", type=int, default=6, help="seeded runs per stage")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--stages", default="", help="comma-separated stage ids (default: every stage)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--keep", action="store_true", help="keep every run's folder, not only the faulty ones")
    ap.add_argument("--work", default="", help="folder for the runs (default: a new temporary one)")
    args = ap.parse_args()
    args.game = os.environ.get("FR_FARERUSH") or os.path.join(args.build, "src/app/farerush")
    stages = stage_ids(args.build)
    if args.stages:
        want = args.stages.split(",")
        stages = [s for s in stages if s[0] in want]
    work = args.work or tempfile.mkdtemp(prefix="play_sweep_")
    os.makedirs(work, exist_ok=True)
    jobs = [(s, t, g, seed) for s, t, g in stages for seed in range(args.first_seed, args.first_seed + args.seeds)]
    with cf.ThreadPoolExecutor(args.jobs) as ex:
        results = list(ex.map(lambda j: run_one(args, *j, work), jobs))
    print(f"{'stage':>6} {'runs':>4} {'won':>4} {'lost':>4} {'pause':>5} {'t/out':>5} {'exit':>4} {'logged':>6} {'stderr':>6} "
          f"{'faults':>6}  fault kinds")
    total = {"runs": 0, "faults": 0, "logged": 0}
    for sid, _, _ in stages:
        rs = [r for r in results if r["stage"] == sid]
        kinds = {}
        for r in rs:
            for f in r["faults"]:
                kinds[f[0]] = kinds.get(f[0], 0) + 1
        n = lambda o: sum(r["outcome"] == o for r in rs)
        ex_ = sum(r["outcome"].startswith("exit") for r in rs)
        lg = sum(len(r["logged"]) for r in rs)
        se = sum(bool(r["stderr"]) for r in rs)
        nf = sum(len(r["faults"]) for r in rs)
        total["runs"] += len(rs)
        total["faults"] += nf
        total["logged"] += lg
        print(f"{sid:>6} {len(rs):>4} {n('won'):>4} {n('lost'):>4} {n('paused'):>5} {n('timeout'):>5} {ex_:>4} {lg:>6} {se:>6} {nf:>6}  "
              + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())))
    print(f"\n{total['runs']} runs, {total['faults']} faults, {total['logged']} logged lines; runs in {work}")
    shown = 0
    for r in results:
        if not (r["faults"] or r["logged"] or r["stderr"] or r["outcome"].startswith("exit")):
            continue
        if shown >= 40:
            print("... more in the JSON summary")
            break
        shown += 1
        print(f"\nstage {r['stage']} seed {r['seed']}: {r['outcome']}  ({r['dir']})")
        for f in r["faults"][:6]:
            print(f"  t {f[1]:.2f} {f[0]}: {f[2]}")
        for l in (r["logged"] + r["stderr"])[:4]:
            print(f"  log: {l[:200]}")
    with open(os.path.join(work, "summary.json"), "w") as f:
        json.dump(results, f, indent=1)
    return 1 if total["faults"] or any(r["outcome"].startswith("exit") for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
