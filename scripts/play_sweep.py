#!/usr/bin/env python3
"""Plays every stage of the stage table headless with seeded random scripts and prints one table
of what happened: how each run ended (won, lost, or no game over within the run), the lines the
game logged as errors or warnings, and what a player would call broken, judged on the taxi's trace
and the event stream. Called by scripts/play-sweep.sh (see docs/play-sweep.md)."""
import argparse, concurrent.futures as cf, json, math, os, random, shutil, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_mixes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEP = 0.02
# What every run writes on stderr.
QUIET = ("Fare Rush starting", "OpenGL ", "screenshot ")


def stage_ids(build):
    dump = subprocess.run([os.path.join(build, "tools/tableconv/tableconv"), "--dump",
                           os.path.join(build, "assets/Config/ConfigStage.msconfig")],
                          capture_output=True, text=True, check=True).stdout
    rows = [json.loads(l) for l in dump.splitlines() if l.startswith("{")]
    global TABLE
    TABLE = {r["id"]: r for r in rows}
    return [(r["id"], float(r.get("time") or 0), int(r.get("guest_num") or 1)) for r in rows]


TABLE = {}
RANK_ICONS = ["rank01_crazy", "rank02_awesome", "rank03_A", "rank04_B"]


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


def check_events(events, tutorial=False):
    """What the event stream shows a player: the HUD's numbers, the pay, the panels. In the
    tutorial the pause button does nothing, so the resume tap after it finds no pause menu."""
    faults = []
    paused = False  # the pause menu is up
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
            paused = paused or e["push"] == "GAME_PAUSE_PANEL"
        elif ev == "panel" and e.get("back") == "GAME_PAUSE_PANEL":
            paused = False
        elif ev == "touch" and "refused" in e and "BtnBrake" not in e.get("on", ""):
            if tutorial and "BtnResume" in e.get("on", "") and not paused:
                continue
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


def read_trace(path):
    steps = []
    try:
        with open(path) as f:
            for line in f:
                try:
                    j = json.loads(line)
                except ValueError:
                    continue
                if isinstance(j.get("pos"), list) and len(j["pos"]) == 3 and all(isinstance(v, (int, float)) for v in j["pos"]):
                    steps.append(j)
    except OSError:
        pass
    return steps


def check_clock(steps, events):
    """The mission clock as the player reads it: it counts down a second a second while the HUD
    times the trip and the game is not paused, never goes up but by a fare's added seconds, and
    a run whose clock ran out ends."""
    faults = []
    hud = [e for e in events if e.get("event") == "hud" and e.get("type") in ("Timing", "StopTiming", "AddTiming")]
    over = next((e["t"] for e in events if e.get("event") in ("gameOver",)), None)
    added = [e["t"] for e in hud if e["type"] == "AddTiming"]
    spans, since = [], None
    for e in hud:
        if e["type"] == "Timing" and since is None:
            since = e["t"]
        elif e["type"] == "StopTiming" and since is not None:
            spans.append((since, e["t"]))
            since = None
    if since is not None:
        spans.append((since, over if over is not None else 1e9))
    timed = lambda t: any(a + 0.1 <= t <= b - 0.1 for a, b in spans)
    win = 50  # 1 s of physics steps
    i = 0
    while i + win < len(steps):
        a, b = steps[i], steps[i + win]
        seg = steps[i:i + win + 1]
        if all(timed(s["t"]) and not s.get("paused") and not s.get("guide") for s in seg) \
                and isinstance(a.get("clock"), (int, float)) and isinstance(b.get("clock"), (int, float)):
            dt = b["t"] - a["t"]
            drop = a["clock"] - b["clock"]
            if b["clock"] > 0 and drop < 0.5 * dt:
                faults.append(("clock stalls", a["t"], f"the clock went {a['clock']:.2f} -> {b['clock']:.2f} over {dt:.2f} s"))
                i += win
                continue
        i += 1
    for p, s in zip(steps, steps[1:]):
        c0, c1 = p.get("clock"), s.get("clock")
        if isinstance(c0, (int, float)) and isinstance(c1, (int, float)):
            if c1 < 0:
                faults.append(("clock", s["t"], f"the clock reads {c1:.2f}"))
                break
            if c1 > c0 + 1e-6 and not any(abs(s["t"] - t) < 0.1 for t in added) and c0 != 0:
                faults.append(("clock", s["t"], f"the clock went up {c0:.2f} -> {c1:.2f}"))
                break
    pauses = [e for e in events if e.get("event") == "pause"]
    left_paused = bool(pauses and pauses[-1].get("paused"))
    if over is None and steps and not left_paused:
        last = steps[-1]
        if isinstance(last.get("clock"), (int, float)) and last["clock"] <= 0.0 and any(b >= 1e9 for a, b in spans):
            faults.append(("never ends", last["t"], "the clock ran out and no game over came"))
    return faults


def stage_reward(stage):
    row = TABLE.get(stage, {})
    try:
        return int(str(row.get("reward") or "").split("|")[0].split(":")[1])
    except (IndexError, ValueError):
        return None


def check_board(stage, steps, events):
    """The result board against the stage's table row and the run: the stage's reward on a win
    and 0 on a loss, the stamp of the rank the time left gives, the passengers, the retry
    button, and coins that change only by 10 a coin picked up before the board pays."""
    faults = []
    over = next((e for e in events if e.get("event") == "gameOver"), None)
    panel = next((e for e in events if e.get("event") == "gameOverPanel"), None)
    row = TABLE.get(stage, {})
    if over and panel:
        won = bool(over.get("success"))
        want = stage_reward(stage) if won else 0
        if want is not None and str(want) != str(panel.get("stageReward")):
            faults.append(("board", over["t"], f"stage reward shows {panel.get('stageReward')}, the table gives {want}"))
        if panel.get("retry") == won:
            faults.append(("board", over["t"], f"retry button {'shown' if panel.get('retry') else 'hidden'} on a {'win' if won else 'loss'}"))
        guests = int(row.get("guest_num") or 1)
        if panel.get("guests") != guests:
            faults.append(("board", over["t"], f"{panel.get('guests')} passenger icons, the stage has {guests}"))
        clock = next((s.get("clock") for s in reversed(steps) if s["t"] <= over["t"] + 1e-6), None)
        if won and isinstance(clock, (int, float)):
            try:
                d = [float(x) for x in str(row.get("rank")).split("|")[:3]]
                rank = 1 if clock >= d[0] else 2 if clock >= d[1] else 3 if clock >= d[2] else 4
                stamp = RANK_ICONS[rank - 1]
                # the clock may tick once between the trace's step and the board
                near = {RANK_ICONS[r - 1] for r in (rank, min(4, rank + 1)) if r == rank or abs(clock - d[rank - 1]) < 0.1}
                if str(panel.get("stamp")).rsplit("/", 1)[-1] not in near:
                    faults.append(("board", over["t"], f"stamp {panel.get('stamp')}, {clock:.2f} s left gives {stamp}"))
            except (ValueError, IndexError):
                pass
    profile = next((e for e in events if e.get("event") == "profile"), None)
    prev = profile["coins"] if profile else None
    picks = sorted(e["t"] for e in events if e.get("event") == "combo" and e.get("kind") == "cp")
    shown = [e for e in events if e.get("event") == "hud" and e.get("type") == "GameCoin"]
    for e in events:
        if e.get("event") != "coins":
            continue
        if e["coins"] < 0:
            faults.append(("coins", e["t"], f"coins {e['coins']}"))
        if over is None or e["t"] < over["t"]:
            if prev is not None and (round(e["coins"] - prev) != 10 or not any(abs(e["t"] - t) < 0.05 for t in picks)):
                faults.append(("coins", e["t"], f"coins {prev:.0f} -> {e['coins']:.0f} during the drive"))
            # the HUD's counter follows a coin picked up
            if not any(abs(h["t"] - e["t"]) < 0.05 and h.get("text") == f"{e['coins']:g}" for h in shown):
                faults.append(("hud coins", e["t"], f"the HUD does not show the new balance {e['coins']:g}"))
        prev = e["coins"]
    return faults


def run_game(args, stage, seed, d, lines):
    """One run of `lines` in folder d: (exit code, events, stdout, stderr)."""
    os.makedirs(d, exist_ok=True)
    script = os.path.join(d, "script.jsonl")
    lines = sorted(lines, key=lambda l: l.get("t", l.get("rt")))
    with open(script, "w") as f:
        f.write("".join(json.dumps(l) + "\n" for l in lines))
    trace = os.path.join(d, "trace.jsonl")
    data = os.path.join(d, "data")
    shutil.rmtree(data, ignore_errors=True)
    cmd = [args.game, "--headless", "--stage", stage, "--seed", str(seed), "--script", script, "--trace", trace,
           "--data-dir", data]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=args.timeout)
        code, out, err = r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired as e:
        code, out, err = "hang", (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or ""), ""
    events = []
    for l in out.splitlines():
        if l.startswith("{"):
            try:
                events.append(json.loads(l))
            except ValueError:
                pass
    return code, events, err, cmd


def plan_aimed(args, mix, stage, seed, until, d):
    """The aimed mix's script, planned over up to `passes` runs (play_mixes)."""
    kind, passes = play_mixes.AIMS[mix]
    rng = random.Random(seed * 7919 + int(stage))
    lines = play_mixes.aimed_base(mix, seed * 1009 + int(stage), until)
    done = 0.0  # moments up to here have their gesture
    for _ in range(passes):
        code, events, _, _ = run_game(args, stage, seed, d, lines)
        if code != 0:
            break
        moments = [t for t in play_mixes._moments(kind, events, read_trace(os.path.join(d, "trace.jsonl"))) if t > done + 0.3]
        if not moments:
            break
        at = moments[0]
        add = play_mixes.aimed_step(mix, rng, at, lines)
        if mix == "pausedrift" and add:
            # the resume goes on the real clock, after the pause the next run shows
            code, events, _, _ = run_game(args, stage, seed, d, lines + add)
            p = next((e for e in events if e.get("event") == "pause" and e.get("paused") and e["t"] >= add[0]["t"] - 0.05), None)
            if p is None:
                add = []
            else:
                add += play_mixes.aimed_step(mix, rng, at, lines + add, pause_rt=p["rt"])
        lines = lines + add
        done = at
    return lines


def script_for(args, mix, stage, stime, guests, seed, d):
    until = stime + 5 + 12 * guests
    s = seed * 1009 + int(stage)
    if mix == "random":
        return play_mixes.random_script(s, until, pauses=(seed % 3 == 0))
    if mix == "drifts":
        return play_mixes.drifts_script(s, until)
    if mix == "countdown":
        return play_mixes.countdown_script(s, until)
    if mix == "taps":
        return play_mixes.taps_script(s, until)
    return plan_aimed(args, mix, stage, seed, until, d)


MIXES = ["random", "drifts", "countdown", "taps"] + list(play_mixes.AIMS)


def run_one(args, stage, stime, guests, seed, mix, work):
    d = os.path.join(work, f"{mix}_{stage}_{seed}")
    lines = script_for(args, mix, stage, stime, guests, seed, d)
    code, events, err, cmd = run_game(args, stage, seed, d, lines)
    trace = os.path.join(d, "trace.jsonl")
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
    ev_faults, pushed = check_events(events, tutorial=(stage == "10000"))
    faults += ev_faults
    steps = read_trace(trace) if code == 0 else []
    faults += check_clock(steps, events)
    faults += check_board(stage, steps, events)
    if args.asan and err.strip() and ("ERROR: AddressSanitizer" in err or "runtime error:" in err):
        faults.append(("sanitizer", 0, next(l for l in err.splitlines() if "AddressSanitizer" in l or "runtime error" in l)[:200]))
    summary = next((e for e in events if e.get("event") == "summary"), {})
    unusual = [l for l in err.splitlines() if l.strip() and not l.startswith(QUIET)]
    keep = bool(faults or logged or code != 0 or unusual)
    if not keep and not args.keep:
        shutil.rmtree(d, ignore_errors=True)
    return {"stage": stage, "seed": seed, "mix": mix, "outcome": outcome, "rank": over.get("rank") if over else None,
            "logged": logged, "stderr": unusual, "faults": faults,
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
    ap.add_argument("--mix", default="random",
                    help="gesture mixes, comma-separated, or all: " + ", ".join(MIXES) + " (docs/play-sweep.md)")
    ap.add_argument("--asan", action="store_true", help="the game is a sanitizer build: its reports count as faults")
    args = ap.parse_args()
    mixes = MIXES if args.mix == "all" else args.mix.split(",")
    for m in mixes:
        if m not in MIXES:
            ap.error(f"no mix \"{m}\" (there are: {', '.join(MIXES)})")
    args.game = os.environ.get("FR_FARERUSH") or os.path.join(args.build, "src/app/farerush")
    stages = stage_ids(args.build)
    if args.stages:
        want = args.stages.split(",")
        stages = [s for s in stages if s[0] in want]
    work = args.work or tempfile.mkdtemp(prefix="play_sweep_")
    os.makedirs(work, exist_ok=True)
    jobs = [(s, t, g, seed, m) for m in mixes for s, t, g in stages
            for seed in range(args.first_seed, args.first_seed + args.seeds)]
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
    if len(mixes) > 1:
        print()
        for m in mixes:
            rs = [r for r in results if r["mix"] == m]
            kinds = {}
            for r in rs:
                for f in r["faults"]:
                    kinds[f[0]] = kinds.get(f[0], 0) + 1
            print(f"{m:>10} {len(rs):>5} runs, {sum(len(r['faults']) for r in rs):>4} faults  "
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
        print(f"\nstage {r['stage']} seed {r['seed']} mix {r['mix']}: {r['outcome']}  ({r['dir']})")
        for f in r["faults"][:6]:
            print(f"  t {f[1]:.2f} {f[0]}: {f[2]}")
        for l in (r["logged"] + r["stderr"])[:4]:
            print(f"  log: {l[:200]}")
    with open(os.path.join(work, "summary.json"), "w") as f:
        json.dump(results, f, indent=1)
    return 1 if total["faults"] or any(r["outcome"].startswith("exit") for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
