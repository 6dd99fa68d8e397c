"""Which sprites a stage can draw: they go on pages of their own (group "stage"), so that a stage
keeps only those pages in texture memory. Every other sprite is on the menus' pages (group
"menu"); the menus and the loading screens keep every page.

The stage's sprites are the ones its panels' templates name, plus those the game's code picks by
name while playing (the countdown, the combos, the destinations and ranks, the tutorial's guide).
A sprite drawn by both goes with the stage. `farerush` logs a page drawn after its scene let it
go, and a test plays the stages watching for it."""
import json
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PANELS = os.path.join(ROOT, "assets", "Resources", "Demo1_UIFramework", "Prefabs", "UIPanel")
SKELETONS = os.path.join(ROOT, "assets", "Resources", "Spine")

# Panels a stage can show: the HUD, pause and its settings, the brake mini-game, the end of the
# stage and the alerts.
STAGE_PANELS = ["UIGamePanel", "UIPausePanel", "UISetPanel", "UIBrakePanel", "UIGameOverPanel", "AlertPanel"]
# Names the code builds while playing: "Hud/count_3", "Icons/stage/dest_" + the goal's picture,
# "Icons/stage/rank0N_...", the result icons and stamps, the guide's pieces; and the alert's
# fuel and coin icons.
STAGE_PATTERNS = [r"Hud/", r"Brake/", r"Result/", r"Guide/", r"Icons/stage/dest_", r"Icons/stage/rank",
                  r"Icons/fuel$", r"Icons/coin$"]


def stage_names(all_names):
    names = set()
    for panel in STAGE_PANELS:
        with open(os.path.join(PANELS, panel + ".json")) as f:
            text = f.read()
        names |= {m for m in re.findall(r'"([A-Za-z]+/[A-Za-z0-9_/]+)"', text) if m in all_names}
    names |= {n for n in all_names if any(re.match(p, n) for p in STAGE_PATTERNS)}
    return names


def skeleton_sprites(all_names):
    """The sprites of each skeletal animation (tools/skeletal): a skeleton draws from one page."""
    out = []
    for f in sorted(os.listdir(SKELETONS)):
        if f.endswith(".json"):
            with open(os.path.join(SKELETONS, f)) as fh:
                text = fh.read()
            out.append({m for m in re.findall(r'"([A-Za-z]+/[A-Za-z0-9_/]+)"', text) if m in all_names})
    return out


def assign(sprites):
    names = {s.name for s in sprites}
    stage = stage_names(names)
    # A skeleton sharing a sprite with the stage (the tap ring of the tutorial's finger and of
    # the menus' unlock burst) goes with the stage whole. Skeletons sharing sprites make one
    # cluster, which the packer keeps on one page.
    clusters = []
    for group in skeleton_sprites(names):
        if group & stage:
            stage |= group
        joined = [c for c in clusters if c & group]
        for c in joined:
            clusters.remove(c)
            group |= c
        clusters.append(group)
    for s in sprites:
        s.group = "stage" if s.name in stage else "menu"
        s.cluster = next((min(c) for c in clusters if s.name in c and len(c) > 1), None)
