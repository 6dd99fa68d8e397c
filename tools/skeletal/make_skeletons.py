#!/usr/bin/env python3
"""Writes the game's skeletal animations (docs/skeletal-format.md) into assets/Resources/Spine/.

Every rig is built from atlas sprites (docs/sprites.md); one rig uses sprites of one atlas page
only, since a skeleton draws as one mesh with one texture. Run from anywhere:

    /usr/bin/python3 tools/skeletal/make_skeletons.py

The output depends only on this script (standard library only).
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Resources", "Spine")

# Curves: cubic bezier control points (x1, y1, x2, y2).
EASE_IN_OUT = [0.42, 0, 0.58, 1]
EASE_OUT = [0, 0, 0.58, 1]
EASE_IN = [0.42, 0, 1, 1]
SINE = [0.37, 0, 0.63, 1]
BACK_OUT = [0.34, 1.56, 0.64, 1]   # runs past the end value and settles back
SPRING = [0.2, 1.9, 0.5, 1]        # a stronger overshoot for pops


def k(time, curve=None, **values):
    key = {"time": round(time, 4)}
    key.update(values)
    if curve is not None:
        key["curve"] = curve
    return key


def colour(time, a, rgb=(1, 1, 1), curve=None):
    return k(time, curve, color=[rgb[0], rgb[1], rgb[2], a])


def write(name, data):
    data = dict({"version": 1, "name": name}, **data)
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1, sort_keys=False)
        f.write("\n")
    return path


# --- The guide character -------------------------------------------------------------------
# Guide/character is one painted bust (440 x 600 px). The rig cuts it into regions: the body
# (shoulders down), the head (neck up), the mouth (drawn again over itself, stretched to talk)
# and the left sleeve (turned a little about the shoulder to gesture). Skeleton origin: the
# centre of the picture; the root bone sits at the bottom edge.
def guider():
    bones = [
        {"name": "root", "y": -300},
        {"name": "body", "parent": "root"},
        {"name": "head", "parent": "body", "y": 220},
        {"name": "mouth", "parent": "head", "y": 77},
        {"name": "arm", "parent": "body", "x": -110, "y": 200},
    ]
    attachments = [
        {"name": "body", "sprite": "Guide/character", "region": [0, 375, 440, 225], "y": 112.5},
        {"name": "head", "sprite": "Guide/character", "region": [0, 30, 440, 355], "y": 172.5},
        {"name": "mouth", "sprite": "Guide/character", "region": [180, 282, 80, 36], "x": 0, "y": 3},
        {"name": "arm", "sprite": "Guide/character", "region": [22, 400, 118, 200], "x": -29, "y": -100},
    ]
    slots = [
        {"name": "body", "bone": "body", "attachment": "body"},
        {"name": "arm", "bone": "arm", "attachment": "arm"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "mouth", "bone": "mouth", "attachment": "mouth"},
    ]
    idle = {
        "name": "idle", "duration": 2.4,
        "bones": {
            "body": {"scale": [k(0, SINE, x=1, y=1), k(1.2, SINE, x=1.01, y=1.025), k(2.4, x=1, y=1)]},
            "head": {
                "rotate": [k(0, SINE, angle=-2.5), k(1.2, SINE, angle=2.5), k(2.4, angle=-2.5)],
                "translate": [k(0, SINE, x=0, y=0), k(0.6, SINE, x=0, y=5), k(1.2, SINE, x=0, y=0),
                              k(1.8, SINE, x=0, y=5), k(2.4, x=0, y=0)],
            },
            "arm": {"rotate": [k(0, SINE, angle=0), k(1.2, SINE, angle=-2), k(2.4, angle=0)]},
        },
    }
    # Talking: the mouth opens and closes on syllables of uneven length, the head nods on the
    # stressed ones and the sleeve lifts in a gesture.
    mouth = []
    t = 0.0
    for i, (open_y, length) in enumerate([(1.6, 0.18), (1.25, 0.14), (1.8, 0.22), (1.35, 0.16), (1.7, 0.2), (1.2, 0.14)]):
        mouth.append(k(t, EASE_OUT, x=1, y=1))
        mouth.append(k(t + length * 0.45, EASE_IN_OUT, x=1.06, y=open_y))
        t += length
    mouth.append(k(t, x=1, y=1))
    talk_len = round(t, 4)
    talking = {
        "name": "talking", "duration": talk_len,
        "bones": {
            "mouth": {"scale": mouth},
            "head": {
                "rotate": [k(0, EASE_OUT, angle=0), k(0.2, BACK_OUT, angle=-4), k(0.5, EASE_IN_OUT, angle=2),
                           k(0.8, BACK_OUT, angle=-3), k(talk_len, angle=0)],
                "translate": [k(0, EASE_OUT, x=0, y=0), k(0.2, EASE_IN_OUT, x=0, y=-6), k(0.5, EASE_IN_OUT, x=0, y=3),
                              k(0.8, EASE_IN_OUT, x=0, y=-4), k(talk_len, x=0, y=0)],
            },
            "arm": {"rotate": [k(0, BACK_OUT, angle=0), k(0.3, EASE_IN_OUT, angle=-7), k(0.65, BACK_OUT, angle=-2),
                               k(0.85, EASE_IN_OUT, angle=-6), k(talk_len, angle=0)]},
            "body": {"scale": [k(0, SINE, x=1, y=1), k(talk_len / 2, SINE, x=1.01, y=1.015), k(talk_len, x=1, y=1)]},
        },
        "events": [k(0, name="say")],
    }
    return {"bones": bones, "attachments": attachments, "slots": slots,
            "events": [{"name": "say"}], "animations": [idle, talking]}


# --- The finger ----------------------------------------------------------------------------
# Guide/finger (220 x 260 px) with its tip at the bone's origin, and Guide/tap_ring behind it
# for presses. The animations loop: fade in, press, the gesture, lift and fade out.
TIP = (85, -85)   # the sprite's centre seen from its fingertip


def finger_rig():
    bones = [{"name": "root"}, {"name": "ring", "parent": "root"}, {"name": "finger", "parent": "root"}]
    attachments = [
        {"name": "finger", "sprite": "Guide/finger", "x": TIP[0], "y": TIP[1]},
        {"name": "ring", "sprite": "Guide/tap_ring"},
    ]
    slots = [
        {"name": "ring", "bone": "ring", "attachment": "ring", "color": [1, 1, 1, 0]},
        {"name": "finger", "bone": "finger", "attachment": "finger"},
    ]
    return bones, attachments, slots


def swipe(name, start, end, length=1.5):
    """Press at `start`, drag to `end` with a quick ease, lift and fade; a ring marks the press."""
    sx, sy = start
    ex, ey = end
    return {
        "name": name, "duration": length,
        "bones": {
            "finger": {
                "translate": [k(0, EASE_OUT, x=sx + 20, y=sy + 30), k(0.2, EASE_IN, x=sx, y=sy),
                              k(0.32, EASE_IN_OUT, x=sx, y=sy), k(0.9, BACK_OUT, x=ex, y=ey),
                              k(1.1, EASE_OUT, x=ex, y=ey), k(1.3, x=ex + 20, y=ey + 30)],
                "scale": [k(0, EASE_OUT, x=1.1, y=1.1), k(0.22, BACK_OUT, x=0.88, y=0.88),
                          k(0.9, EASE_OUT, x=0.88, y=0.88), k(1.1, BACK_OUT, x=1.05, y=1.05)],
                "rotate": [k(0, EASE_IN_OUT, angle=0), k(0.32, EASE_IN_OUT, angle=0),
                           k(0.6, EASE_IN_OUT, angle=(8 if ex < sx else -8 if ex > sx else 0)),
                           k(0.9, BACK_OUT, angle=0)],
            },
            "ring": {
                "translate": [k(0, "stepped", x=sx, y=sy), k(0.32, EASE_IN_OUT, x=sx, y=sy), k(0.9, x=ex, y=ey)],
                "scale": [k(0, x=0.3, y=0.3), k(0.2, EASE_OUT, x=0.3, y=0.3), k(0.5, x=0.9, y=0.9),
                          k(0.9, EASE_OUT, x=0.5, y=0.5), k(1.2, x=1.2, y=1.2)],
            },
        },
        "slots": {
            "finger": {"color": [colour(0, 0, curve=EASE_OUT), colour(0.15, 1), colour(1.1, 1, curve=EASE_IN),
                                 colour(1.35, 0)]},
            "ring": {"color": [colour(0, 0), colour(0.2, 0, curve=EASE_OUT), colour(0.3, 0.9), colour(0.9, 0.9, curve=EASE_OUT),
                               colour(1.2, 0)]},
        },
        "events": [k(0.22, name="press"), k(0.9, name="release")],
    }


def finger():
    bones, attachments, slots = finger_rig()
    d = 150
    tap = {
        "name": "dian", "duration": 1.0,
        "bones": {
            "finger": {
                "translate": [k(0, EASE_IN, x=25, y=40), k(0.25, EASE_OUT, x=0, y=0), k(0.4, BACK_OUT, x=0, y=0),
                              k(0.7, EASE_IN_OUT, x=25, y=40), k(1.0, x=25, y=40)],
                "scale": [k(0, EASE_IN, x=1, y=1), k(0.25, EASE_OUT, x=0.85, y=0.85), k(0.45, SPRING, x=0.85, y=0.85),
                          k(0.7, x=1, y=1)],
            },
            "ring": {"scale": [k(0, "stepped", x=0.2, y=0.2), k(0.25, EASE_OUT, x=0.2, y=0.2), k(0.8, x=1.35, y=1.35)]},
        },
        "slots": {
            "ring": {"color": [colour(0, 0, curve="stepped"), colour(0.25, 1, curve=EASE_IN), colour(0.8, 0)]},
        },
        "events": [k(0.25, name="press"), k(0.45, name="release")],
    }
    hold = {
        "name": "changan", "duration": 1.9,
        "bones": {
            "finger": {
                "translate": [k(0, EASE_IN, x=25, y=40), k(0.3, EASE_OUT, x=0, y=0), k(1.4, BACK_OUT, x=0, y=0),
                              k(1.7, EASE_IN_OUT, x=25, y=40), k(1.9, x=25, y=40)],
                "scale": [k(0, EASE_IN, x=1, y=1), k(0.3, SINE, x=0.85, y=0.85), k(0.85, SINE, x=0.8, y=0.8),
                          k(1.4, SPRING, x=0.85, y=0.85), k(1.7, x=1, y=1)],
            },
            # The ring fills while the finger holds, with a heartbeat, then bursts on release.
            "ring": {"scale": [k(0, "stepped", x=0.3, y=0.3), k(0.3, EASE_OUT, x=0.3, y=0.3), k(0.8, SINE, x=0.85, y=0.85),
                               k(1.1, SINE, x=0.75, y=0.75), k(1.4, EASE_OUT, x=0.9, y=0.9), k(1.75, x=1.45, y=1.45)]},
        },
        "slots": {
            "ring": {"color": [colour(0, 0, curve="stepped"), colour(0.3, 0.5, curve=EASE_OUT), colour(0.8, 1),
                               colour(1.4, 1, curve=EASE_IN), colour(1.75, 0)]},
        },
        "events": [k(0.3, name="press"), k(1.4, name="release")],
    }
    anims = [swipe("zuo", (d, 0), (-d, 0)), swipe("you", (-d, 0), (d, 0)), tap, hold,
             swipe("xiahua", (0, d), (0, -d))]
    return {"bones": bones, "attachments": attachments, "slots": slots,
            "events": [{"name": "press"}, {"name": "release"}], "animations": anims}


# --- The arrow -----------------------------------------------------------------------------
# Guide/arrow points down; it bobs toward what it points at, squashing as it lands.
def arrow():
    bones = [{"name": "root"}, {"name": "arrow", "parent": "root"}]
    attachments = [{"name": "arrow", "sprite": "Guide/arrow", "y": 105}]   # tip at the bone
    slots = [{"name": "arrow", "bone": "arrow", "attachment": "arrow"}]
    bob = {
        "name": "bob", "duration": 0.9,
        "bones": {"arrow": {
            "translate": [k(0, EASE_IN, x=0, y=40), k(0.42, EASE_OUT, x=0, y=0), k(0.9, x=0, y=40)],
            "scale": [k(0, EASE_IN, x=1, y=1), k(0.4, x=1, y=1.04), k(0.46, BACK_OUT, x=1.1, y=0.88),
                      k(0.62, EASE_IN_OUT, x=0.97, y=1.03), k(0.9, x=1, y=1)],
        }},
    }
    return {"bones": bones, "attachments": attachments, "slots": slots, "animations": [bob]}


# --- The garage's unlock and upgrade bursts ------------------------------------------------
# Fx/burst (rays about a ring) pops in with an overshoot and spins as it fades; Guide/tap_ring
# sweeps outward as a shock wave; six small bursts fly out as sparks. Both play once.
def burst(tint, rise):
    bones = [{"name": "root"}, {"name": "rays", "parent": "root"}, {"name": "wave", "parent": "root"}]
    attachments = [{"name": "rays", "sprite": "Fx/burst"}, {"name": "wave", "sprite": "Guide/tap_ring"},
                   {"name": "spark", "sprite": "Fx/burst", "width": 70, "height": 70}]
    slots = [{"name": "wave", "bone": "wave", "attachment": "wave", "color": [tint[0], tint[1], tint[2], 0]},
             {"name": "rays", "bone": "rays", "attachment": "rays", "color": [tint[0], tint[1], tint[2], 0]}]
    anim_bones = {
        "rays": {
            "scale": [k(0, "stepped", x=0, y=0), k(0.05, SPRING, x=0.2, y=0.2), k(0.45, EASE_IN_OUT, x=1.25, y=1.25),
                      k(1.3, x=1.4, y=1.4)],
            "rotate": [k(0, EASE_OUT, angle=0), k(1.3, angle=-75)],
        },
        "wave": {"scale": [k(0, "stepped", x=0.2, y=0.2), k(0.08, EASE_OUT, x=0.2, y=0.2), k(0.7, x=2.4, y=2.4)]},
    }
    anim_slots = {
        "rays": {"color": [colour(0, 0, tint, "stepped"), colour(0.05, 1, tint), colour(0.8, 1, tint, EASE_IN),
                           colour(1.3, 0, tint)]},
        "wave": {"color": [colour(0, 0, tint, "stepped"), colour(0.08, 0.9, tint, EASE_OUT), colour(0.7, 0, tint)]},
    }
    import math
    for i in range(6):
        name = "spark%d" % i
        angle = math.radians(90 + i * 60 + (15 if i % 2 else 0))
        dist = 260 if i % 2 == 0 else 200
        bones.append({"name": name, "parent": "root"})
        slots.append({"name": name, "bone": name, "attachment": "spark", "color": [1, 1, 1, 0]})
        x, y = round(math.cos(angle) * dist, 1), round(math.sin(angle) * dist + rise, 1)
        start = 0.1 + 0.03 * i
        anim_bones[name] = {
            "translate": [k(0, "stepped", x=0, y=0), k(start, EASE_OUT, x=0, y=0), k(start + 0.7, x=x, y=y)],
            "scale": [k(0, "stepped", x=0.2, y=0.2), k(start, SPRING, x=0.2, y=0.2), k(start + 0.25, EASE_IN, x=1.2, y=1.2),
                      k(start + 0.7, x=0.4, y=0.4)],
            "rotate": [k(start, angle=0), k(start + 0.7, angle=180 if i % 2 else -180)],
        }
        anim_slots[name] = {"color": [colour(0, 0, curve="stepped"), colour(start, 1, curve=EASE_IN),
                                      colour(start + 0.7, 0)]}
    anim = {"name": "newAnimation", "duration": 1.3, "bones": anim_bones, "slots": anim_slots,
            "events": [k(0.05, name="burst")]}
    return {"bones": bones, "attachments": attachments, "slots": slots, "events": [{"name": "burst"}],
            "animations": [anim]}


def main():
    os.makedirs(OUT, exist_ok=True)
    written = [
        write("guider", guider()),
        write("finger", finger()),
        write("arrow", arrow()),
        write("unlock", burst((1.0, 0.86, 0.35), 0)),
        write("upgrade", burst((0.55, 1.0, 0.55), 60)),
    ]
    for p in written:
        print(os.path.relpath(p, ROOT))


if __name__ == "__main__":
    main()
