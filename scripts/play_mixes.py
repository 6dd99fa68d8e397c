"""Gesture mixes of the play sweep (scripts/play_sweep.py, docs/play-sweep.md).

A plain mix is one seeded script. An aimed mix is planned over a few runs: each run shows when
the taxi reaches the next moment the mix aims at (a crossing, a road's end, a slope, a drift, an
arrival), and the next run adds the mix's gesture there. The runs replay exactly, so what comes
before an added gesture plays as it did when its moment was found."""
import math, random

PAUSE = "Canvas/UIGamePanel/Top/BtnPause"
RESUME = "Canvas/UIPausePanel/Card/BtnResume"
BRAKE = "Canvas/UIBrakePanel/BtnBrake"


def _swipe(t, left, ms=120):
    return {"t": round(t, 2), "touch": "swipe", "from": [540, 1000], "to": [300 if left else 780, 990], "ms": ms}


def _swipe_down(t):
    return {"t": round(t, 2), "touch": "swipe", "from": [540, 1200], "to": [545, 800], "ms": 120}


def _hold(t, left, ms, y=1000):
    return {"t": round(t, 2), "touch": "hold", "at": [270 if left else 810, y], "ms": ms}


def _tap(t, x, y):
    return {"t": round(t, 2), "touch": "tap", "at": [x, y]}


def _lane_change(t, left, undone, after=0.2):
    """A lane change, and when `undone` the player's change of mind `after` s later: a lane
    change back the other way. (The undo flag of the action is no move of the player's: the game
    sets it only when a big car met in the middle of a lane change throws the taxi back.)"""
    lines = [{"t": round(t, 2), "send": "ChangeLine", "args": [left, False]}]
    if undone:
        lines.append({"t": round(t + after, 2), "send": "ChangeLine", "args": [not left, False]})
    return lines


def _touch_span(line):
    """(start, end) of a touch line on the game clock, None for others."""
    if "touch" not in line or "t" not in line:
        return None
    ms = line.get("ms", 50)
    return (line["t"], line["t"] + ms / 1000 + 0.06)


def _free(lines, a, b):
    """Whether no touch of `lines` is down between game times a and b (one finger)."""
    for l in lines:
        s = _touch_span(l)
        if s and s[0] < b and s[1] > a:
            return False
    return True


def random_script(seed, until, pauses, start=5.5):
    """The careless player: touch gestures in reference pixels (origin bottom-left) and the
    player's own actions, one every 0.3-2 s. The touches are one finger's, so none starts
    before the last has lifted."""
    rng = random.Random(seed)
    lines = []
    t = start + rng.uniform(0, 1)
    free = 0.0  # when the finger is up again
    pause_at = rng.uniform(6.0, 12.0) if pauses else None
    while t < until:
        p = rng.random()
        left = rng.random() < 0.5
        x = 300 if left else 780
        touch = None
        if pause_at is not None and t >= pause_at and t >= free:
            # A pause and its resume early in the run, while the game and real clocks still agree.
            lines.append({"t": round(t, 2), "touch": "tap", "on": PAUSE})
            lines.append({"rt": round(t + rng.uniform(0.8, 3.0), 2), "touch": "tap", "on": RESUME})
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
            lines += _lane_change(t, left, rng.random() < 0.2)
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
                lines.append({"t": round(t + 0.12 * k, 2), "touch": "tap", "on": BRAKE})
            free = t + 0.12 * n + 0.05
        if touch and t >= free:
            touch["t"] = round(t, 2)
            lines.append(touch)
            free = t + ms / 1000 + 0.06
        t += rng.uniform(0.3, 2.0)
    return lines


def sends_only(seed, until, every=(1.5, 4.0)):
    """A sparse background of the player's own actions (no touches), for the aimed mixes: their
    touches are the aimed ones."""
    rng = random.Random(seed ^ 0x5EED)
    lines = []
    t = 7.5 + rng.uniform(0, 2)
    while t < until:
        p = rng.random()
        left = rng.random() < 0.5
        if p < 0.4:
            lines += _lane_change(t, left, rng.random() < 0.15)
        elif p < 0.6:
            lines.append({"t": round(t, 2), "send": "SpeedUp"})
        elif p < 0.75:
            lines.append({"t": round(t, 2), "send": "Drift", "args": [left]})
            lines.append({"t": round(t + rng.uniform(0.2, 1.5), 2), "send": "CancelDrift"})
        t += rng.uniform(*every)
    return lines


def drifts_script(seed, until):
    """Holds of either half, 1-2.8 s each with short gaps, so that every crossing is met with a
    drift held (and some let go inside it), with drift actions and swipes in the gaps."""
    rng = random.Random(seed)
    lines = []
    t = 7.2 + rng.uniform(0, 1)
    while t < until:
        ms = rng.randint(1000, 2800)
        lines.append(_hold(t, rng.random() < 0.5, ms, rng.choice([700, 1000, 1400])))
        t += ms / 1000 + 0.1
        r = rng.random()
        if r < 0.3:
            lines.append(_swipe(t, rng.random() < 0.5))
            t += 0.25
        elif r < 0.5:
            lines.append({"t": round(t, 2), "send": "Drift", "args": [rng.random() < 0.5]})
            lines.append({"t": round(t + rng.uniform(0.3, 1.2), 2), "send": "CancelDrift"})
        t += rng.uniform(0.05, 0.6)
    return lines


def countdown_script(seed, until):
    """Swipes, holds, taps and the player's actions during the start countdown (the taxi waits
    5 s, boosts, drives 2 s later), then the careless player."""
    rng = random.Random(seed)
    lines = []
    t = rng.uniform(0.05, 0.5)
    while t < 7.4:
        p = rng.random()
        left = rng.random() < 0.5
        if p < 0.3:
            lines.append(_swipe(t, left, rng.choice([80, 120, 200])))
            t += 0.3
        elif p < 0.45:
            ms = rng.choice([300, 900, 1800])
            lines.append(_hold(t, left, ms))
            t += ms / 1000 + 0.07
        elif p < 0.55:
            lines.append(_swipe_down(t))
            t += 0.2
        elif p < 0.65:
            lines.append(_tap(t, rng.randint(60, 1020), rng.randint(300, 1700)))
            t += 0.1
        else:
            lines.append({"t": round(t, 2), "send": rng.choice(["ChangeLine", "Drift", "TurnBack", "SpeedUp", "CancelDrift"]),
                          "args": [left, False] if p < 0.75 else ([left] if p < 0.85 else [])})
            # ChangeLine takes (left, undo), Drift (left); the others none
            if lines[-1]["send"] == "ChangeLine":
                lines[-1]["args"] = [left, False]
                if rng.random() < 0.2:
                    lines.append({"t": round(t + 0.2, 2), "send": "ChangeLine", "args": [not left, False]})
            elif lines[-1]["send"] == "Drift":
                lines[-1]["args"] = [left]
            else:
                lines[-1]["args"] = []
        t += rng.uniform(0.05, 0.6)
    rest = random_script(seed, until, pauses=False, start=7.5)
    return lines + [l for l in rest if _touch_span(l) is None or _free(lines, *_touch_span(l))]


def taps_script(seed, until):
    """Many taps: anywhere below the top bar every 0.06-0.35 s, bursts on the brake button, and
    early on the pause button with its resume (a paused game's clock stands still while the real
    one runs on: the resumes are placed on the real clock)."""
    rng = random.Random(seed)
    lines = []
    t = rng.uniform(0.1, 1.0)
    ahead = 0.0  # how far the real clock is ahead of the game's
    while t < until:
        p = rng.random()
        if p < 0.8:
            lines.append(_tap(t, rng.randint(10, 1070), rng.randint(10, 1700)))
            t += 0.06
        elif p < 0.95:
            n = rng.randint(2, 8)
            for k in range(n):
                lines.append({"t": round(t + 0.09 * k, 2), "touch": "tap", "on": BRAKE})
            t += 0.09 * n
        elif t < 14:
            # early, before an arrival slows the game's clock down
            held = rng.uniform(0.4, 1.5)
            lines.append({"t": round(t, 2), "touch": "tap", "on": PAUSE})
            lines.append({"rt": round(t + ahead + 0.1 + held, 2), "touch": "tap", "on": RESUME})
            ahead += held + 0.1
            t += 0.3
        t += rng.uniform(0.0, 0.3)
    return lines


# --- aimed mixes -------------------------------------------------------------------------------

def _moments(kind, events, trace):
    """Game times of the moments an aimed mix goes for, in order."""
    out = []
    if kind == "after_cross":
        state = None
        for e in events:
            if e.get("event") == "state":
                if state == "CrossRoadTurn" and e["state"] == "Moving":
                    out.append(e["t"])
                state = e["state"]
    elif kind == "road_end":
        last = None
        for e in events:
            if e.get("event") == "road":
                if last is not None and e["road"] != last:
                    out.append(e["t"])
                last = e["road"]
    elif kind == "slope":
        # Where the taxi starts up or down a grade of over 6 %, or leaves the ground off a ramp.
        prev, on = None, False
        for s in trace:
            if s.get("state") not in ("Moving", "Boost", "Draft", "ChangeLine", "CrossRoadTurn"):
                prev = None
                continue
            if prev is not None:
                d = math.hypot(s["pos"][0] - prev["pos"][0], s["pos"][2] - prev["pos"][2])
                if d > 0.05:
                    g = abs(s["pos"][1] - prev["pos"][1]) / d
                    if g > 0.06 and not on:
                        out.append(s["t"])
                    on = g > 0.06
            prev = s
        out += [e["t"] for e in events if e.get("event") == "flightStart"]
        out.sort()
    elif kind == "drift":
        out = [e["t"] for e in events if e.get("event") == "driftStart"]
    elif kind == "arrive":
        out = [e["t"] for e in events if e.get("event") in ("arrive", "timeOver")]
    return out


AIMS = {
    # swipe down (and now and then the action) right after the taxi leaves a crossing
    "turnbacks": ("after_cross", 5),
    # a lane change just short of a road's end, some of them taken back, or with a drift held
    "roadends": ("road_end", 5),
    # nitro and lane changes on slopes and just before ramps
    "hills": ("slope", 6),
    # pause a moment into a drift, resume a little later
    "pausedrift": ("drift", 3),
    # swipes, holds, swipes down and the player's actions over the brake mini-game
    "brake": ("arrive", 3),
}


def drift_sends(seed, until):
    """Drifts as the player's actions (no finger down, so the pause button can be tapped in the
    middle of one): a drift every 1.5-4 s, let go after 0.8-2.5 s."""
    rng = random.Random(seed ^ 0xD1F7)
    lines = []
    t = 7.3 + rng.uniform(0, 1)
    while t < until:
        lines.append({"t": round(t, 2), "send": "Drift", "args": [rng.random() < 0.5]})
        held = rng.uniform(0.8, 2.5)
        lines.append({"t": round(t + held, 2), "send": "CancelDrift"})
        t += held + rng.uniform(0.3, 1.5)
    return lines


def aimed_base(mix, seed, until):
    if mix == "pausedrift":
        return drift_sends(seed, until)
    return sends_only(seed, until)


def aimed_step(mix, rng, at, lines, pause_rt=None):
    """The lines the mix adds for the moment at game time `at`."""
    add = []
    if mix == "turnbacks":
        t = at + rng.uniform(0.02, 0.7)
        add.append(_swipe_down(t) if rng.random() < 0.75 else {"t": round(t, 2), "send": "TurnBack"})
        if rng.random() < 0.3:
            add.append({"t": round(t + rng.uniform(0.1, 0.8), 2), "send": "ChangeLine", "args": [rng.random() < 0.5, False]})
    elif mix == "roadends":
        t = max(7.1, at - rng.uniform(0.05, 0.9))
        r = rng.random()
        left = rng.random() < 0.5
        if r < 0.5:
            add.append(_swipe(t, left))
        else:
            add.append({"t": round(t, 2), "send": "ChangeLine", "args": [left, False]})
            if r < 0.7:
                add.append({"t": round(t + rng.uniform(0.05, 0.4), 2), "send": "ChangeLine", "args": [not left, False]})
            elif r < 0.9:
                add.append({"t": round(t + rng.uniform(0.0, 0.3), 2), "send": "Drift", "args": [rng.random() < 0.5]})
                add.append({"t": round(t + rng.uniform(0.8, 2.0), 2), "send": "CancelDrift"})
    elif mix == "hills":
        t = at + rng.uniform(-0.3, 0.4)
        add.append({"t": round(t, 2), "send": "SpeedUp"})
        if rng.random() < 0.6:
            t2 = t + rng.uniform(0.05, 0.6)
            if rng.random() < 0.5:
                add.append(_swipe(t2, rng.random() < 0.5))
            else:
                add += _lane_change(t2, rng.random() < 0.5, rng.random() < 0.2)
        if rng.random() < 0.3:
            add.append({"t": round(t + rng.uniform(0.3, 1.0), 2), "send": "TurnBack"})
    elif mix == "pausedrift":
        if pause_rt is None:
            add.append({"t": round(at + rng.uniform(0.05, 0.8), 2), "touch": "tap", "on": PAUSE})
        else:
            add.append({"rt": round(pause_rt + rng.uniform(0.3, 2.5), 2), "touch": "tap", "on": RESUME})
    elif mix == "brake":
        t = at + rng.uniform(0.05, 0.4)
        for k in range(rng.randint(2, 6)):
            p = rng.random()
            if p < 0.3:
                add.append(_swipe(t, rng.random() < 0.5))
                t += 0.3
            elif p < 0.5:
                ms = rng.choice([300, 900])
                add.append(_hold(t, rng.random() < 0.5, ms))
                t += ms / 1000 + 0.07
            elif p < 0.65:
                add.append(_swipe_down(t))
                t += 0.2
            elif p < 0.8:
                add.append({"t": round(t, 2), "touch": "tap", "on": BRAKE})
                t += 0.1
            else:
                add.append({"t": round(t, 2), "send": rng.choice(["SpeedUp", "TurnBack"])})
            t += rng.uniform(0.02, 0.4)
    # one finger: an added touch that would overlap one already planned is left out
    return [l for l in add if _touch_span(l) is None or _free(lines, *_touch_span(l))]
