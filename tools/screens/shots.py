#!/usr/bin/env python3
"""Screenshots of every screen of the native build, each reached the way a player gets there
(taps on the named buttons where the screen shows them), at several screen shapes:

    python3 tools/screens/shots.py OUT_DIR [NAMES|all] [SIZES]

NAMES and SIZES are comma-separated keys of SHOTS and SIZES below (default: all of both); the
pictures are OUT_DIR/<name>-<size>.png. Four runs at a time, each in a fresh data folder, with
the offscreen renderer (no display needed); a full set at the four phone and tablet sizes takes
about ten minutes here. docs/screens/tall-menu.png is `menu` at size `tall-docs`:

    python3 tools/screens/shots.py /tmp/shots menu tall-docs && cp /tmp/shots/menu-tall-docs.png docs/screens/tall-menu.png

Needs the release build (build/release/src/app/farerush)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIN = os.path.join(ROOT, "build", "release", "src", "app", "farerush")


def tap(rt, on):
    return {"rt": rt, "touch": "tap", "on": on}


CARD = "Canvas/UIStageSelectPanel/Wheel/Place0/0"
# game: the whole game from its start (else `stage`); done: a returning player (past the
# tutorial); taps/script: the touches; ui/scriptfile: a shipped script; at/at_rt: when.
SHOTS = {
    "loading": dict(game=True, at_rt=0.1),
    "menu": dict(game=True, done=True, at_rt=1.2),
    "stage-card": dict(game=True, done=True, taps=[tap(1.5, CARD)], at_rt=2.6),
    "splash": dict(game=True, done=True,
                   taps=[tap(1.5, CARD), tap(3.0, "Canvas/UIStageSelectPanel/CardHolder/StageCard/PlayBtn")], at_rt=3.1),
    "garage": dict(game=True, done=True, taps=[tap(1.5, "Canvas/UITopPanel/Btn3")], at_rt=3.0),
    "upgrade": dict(game=True, done=True,
                    taps=[tap(1.5, "Canvas/UITopPanel/Btn3"), tap(3.0, "Canvas/UICarSelectPanel/PanelCarInfo/BtnUp")],
                    at_rt=3.4),
    "quests": dict(game=True, done=True, taps=[tap(1.5, "Canvas/UITopPanel/Btn2")], at_rt=3.0),
    "quests-daily": dict(game=True, done=True,
                         taps=[tap(1.5, "Canvas/UITopPanel/Btn2"), tap(3.0, "Canvas/UIQuestPanel/Card/Tabs/BtnDaily")],
                         at_rt=4.0),
    "settings": dict(game=True, done=True, taps=[tap(1.5, "Canvas/UITopPanel/Top/BtnSet")], at_rt=2.6),
    "tutorial": dict(game=True, at_rt=6.0),
    "hud": dict(stage="1", at=9),
    "pause": dict(stage="1", script=[tap(8.0, "Canvas/UIGamePanel/Top/BtnPause")], at_rt=9.0),
    "brake": dict(game=True, done=True, ui="assets/demo/whole_game.jsonl", at_rt=31.2),
    "won": dict(game=True, done=True, ui="assets/demo/whole_game.jsonl", at_rt=37.0),
    "lost": dict(stage="9", scriptfile="assets/demo/stage9_time_out.jsonl", at_rt=77),
    "crush": dict(stage="10001", scriptfile="assets/demo/crush.jsonl", at=20),
    "crush-board": dict(stage="10001", scriptfile="assets/demo/crush.jsonl", at_rt=67),
}
SIZES = {
    "ref": (1080, 1920),      # the 9:16 reference
    "x": (1170, 2532),        # 9:19.5, a phone with a notch
    "p": (1080, 2400),        # 9:20
    "tab": (1536, 2048),      # 3:4 tablet
    "tall-docs": (540, 1169),  # 9:19.5 at the docs pictures' width
}


def run(name, size, out):
    s = SHOTS[name]
    w, h = SIZES[size]
    data = tempfile.mkdtemp(prefix="fr-shot-")
    try:
        args = [BIN, "--headless", "--data-dir", data, "--window-size", f"{w}x{h}",
                "--screenshot", os.path.join(out, f"{name}-{size}.png")]
        if s.get("done"):
            args.append("--tutorial-done")
        if "stage" in s:
            args += ["--stage", s["stage"]]
        if "at" in s:
            args += ["--at", str(s["at"])]
        if "at_rt" in s:
            args += ["--at-rt", str(s["at_rt"])]
        lines = s.get("taps") or s.get("script")
        if lines:
            path = os.path.join(data, "touches.jsonl")
            with open(path, "w") as f:
                f.write("".join(json.dumps(line) + "\n" for line in lines))
            args += ["--script" if "stage" in s else "--ui-script", path]
        if "ui" in s:
            args += ["--ui-script", os.path.join(ROOT, s["ui"])]
        if "scriptfile" in s:
            args += ["--script", os.path.join(ROOT, s["scriptfile"])]
        r = subprocess.run(args, cwd=ROOT, capture_output=True, text=True)
        refused = [line for line in r.stdout.splitlines() if '"refused"' in line]
        ok = r.returncode == 0 and not refused
        detail = "" if ok else (r.stderr[-400:] + " ".join(refused)[:400])
        return ok, f"{name}-{size}: {'ok' if ok else 'FAILED (exit %d) %s' % (r.returncode, detail)}"
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = os.path.abspath(argv[1])
    os.makedirs(out, exist_ok=True)
    names = list(SHOTS) if len(argv) < 3 or argv[2] == "all" else argv[2].split(",")
    sizes = [k for k in SIZES if k != "tall-docs"] if len(argv) < 4 else argv[3].split(",")
    unknown = [n for n in names if n not in SHOTS] + [z for z in sizes if z not in SIZES]
    if unknown:
        print("unknown: " + ", ".join(unknown))
        return 2
    failed = 0
    with ThreadPoolExecutor(4) as ex:
        for ok, line in ex.map(lambda a: run(a[0], a[1], out), [(n, z) for n in names for z in sizes]):
            print(line, flush=True)
            failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
