#!/usr/bin/env python3
"""Writes the templates of the stage's closing screens: game over, pause, settings and the alert
box (assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/*.json). The JSON is what ships; this
script is how it was laid out, kept so that a change of layout is one edit and a re-run:

    python3 tools/screens/over_panels.py

Coordinates are reference units of the 1080 x 1920 portrait canvas, origin at the centre."""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources", "Demo1_UIFramework",
                   "Prefabs", "UIPanel")
INK = "#2B3553FF"
GOLD = "#FFC53DFF"
WHITE = "#FFFFFFFF"
CENTER = 4  # TextAnchor.MiddleCenter
LEFT = 3    # MiddleLeft
RIGHT = 5   # MiddleRight
TOUCH = 124  # the smallest touch target: 44 pt on a phone 390 pt wide, in units of its 1080 across


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (-2 * inset, -2 * inset), (0, 0), (1, 1))


def node(name, comps, children=(), active=True, rotation=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["rotation"] = [0, 0, rotation]
    n["components"] = comps
    if children:
        n["children"] = list(children)
    return n


def img(sprite, color=WHITE, sliced=False, raycast=False):
    c = {"type": "Image", "sprite": sprite, "imageType": 1 if sliced else 0, "color": color, "raycastTarget": raycast}
    if not sliced:
        c["preserveAspect"] = True
    return c


def text(t, size, color=WHITE, align=CENTER, outline=True):
    comps = [{"type": "Text", "text": t, "fontSize": size, "alignment": align, "wrap": True, "color": color,
              "raycastTarget": False}]
    if outline:
        comps.append({"type": "Outline", "effectColor": "#1A1F408C", "effectDistance": [2.5, 2.5]})
        comps.append({"type": "Shadow", "effectColor": "#0D0F3359", "effectDistance": [0, -6]})
    return comps


def label(name, t, size, pos, box, color=WHITE, align=CENTER, outline=True):
    return node(name, [rect(pos, box)] + text(t, size, color, align, outline))


def call(panel, method):
    return {"target": {"ref": panel}, "method": method}


def button(name, sprite, pos, size, caption, calls, icon=None, font=58):
    """A glossy nine-slice button with an outlined caption (and an icon before it)."""
    kids = []
    cap_pos, cap_box = (0, 6), (size[0] - 40, size[1] - 20)
    if icon:
        kids.append(node("Icon", [rect((-size[0] / 2 + 70, 8), (84, 84)), img(icon)]))
        cap_pos, cap_box = (40, 6), (size[0] - 130, size[1] - 20)
    if caption:
        kids.append(label("Label", caption, font, cap_pos, cap_box))
    return node(name, [rect(pos, size), img(sprite, sliced=True, raycast=True),
                       {"type": "Button", "targetGraphic": {"ref": "."}, "onClick": calls}], kids)


def icon_button(name, sprite, pos, size, calls, children=()):
    """A round icon button; one drawn smaller than a thumb takes touches in a margin around it."""
    picture = img(sprite, raycast=True)
    pad = max(0, math.ceil((TOUCH - min(size)) / 2))
    if pad:
        picture["raycastPadding"] = pad
    return node(name, [rect(pos, size), picture,
                       {"type": "Button", "targetGraphic": {"ref": "."}, "onClick": calls}], children)


def veil():
    # Dims what is beneath and takes every tap meant for it.
    return node("Veil", [stretch(), img("UI/white", "#0B1230B0", sliced=True, raycast=True)])


def card(name, pos, size, title, children, header="UI/header"):
    kids = [node("Body", [stretch(), img("UI/panel", sliced=True)])]
    kids += children
    kids.append(node("Header", [rect((0, size[1] / 2 - 10), (640, 150)), img(header, sliced=True)],
                     [label("Title", title, 58, (0, 8), (580, 110))]))
    return node(name, [rect(pos, size)], kids)


def panel(name, cls, fields, children):
    comp = {"type": cls}
    comp.update(fields)
    return {"name": name, "components": [stretch(), {"type": "CanvasGroup"}, comp], "children": children}


def write(name, doc):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


# --- Game over -------------------------------------------------------------------------------
def result_row(name, icon, caption, value_name, y):
    return node(name, [rect((0, y), (820, 118)), img("UI/panel_inner", sliced=True)], [
        node("Icon", [rect((-350, 0), (92, 92)), img(icon)]),
        label("Caption", caption, 42, (-95, 0), (400, 90), INK, LEFT, outline=False),
        node("Coin", [rect((200, 0), (64, 64)), img("Icons/coin")]),
        label(value_name, "0", 52, (320, 0), (160, 90), INK, RIGHT, outline=False),
    ])


def game_over():
    P = "UIGameOverPanel"
    rows = [
        result_row("RowThrough", "Result/icon_through", "Near misses", "Value", 330),
        result_row("RowCrash", "Result/icon_crash", "Cars smashed", "Value", 196),
        result_row("RowPick", "Result/icon_pick", "Coins picked up", "Value", 62),
        result_row("RowStop", "Result/icon_stop", "Parking bonus", "Value", -72),
        result_row("RowReward", "Icons/coin", "Stage reward", "Value", -206),
    ]
    guests = node("Guests", [rect((-200, 520), (420, 120)),
                             {"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": CENTER}],
                  [node("Guest%d" % i, [rect((0, 0), (110, 110)), img("Icons/passenger")]) for i in range(3)])
    total = node("Total", [rect((0, -330), (820, 120))], [
        label("Caption", "TOTAL", 54, (-250, 0), (300, 100), INK, LEFT, outline=False),
        node("Coin", [rect((90, 0), (110, 110)), img("Icons/coin")]),
        label("Value", "0", 84, (290, 0), (260, 110), GOLD, RIGHT),
    ])
    buttons = node("Buttons", [rect((0, -540), (820, 160)),
                               {"type": "HorizontalLayoutGroup", "spacing": 40, "childAlignment": CENTER}], [
        button("BtnAgain", "UI/btn_blue", (0, 0), (380, 150), "RETRY", [], icon="UI/icon_restart"),
        button("BtnOk", "UI/btn_green", (0, 0), (380, 150), "OK", [], icon="UI/icon_check"),
    ])
    stamps = [
        node("StampWin", [rect((250, 515), (300, 320)), img("Icons/stage/rank01_crazy")], rotation=-10),
        node("StampFail", [rect((230, 515), (380, 280)), img("Result/stamp_fail")], rotation=-10),
    ]
    board = card("Board", (-1100, 55), (940, 1380), "STAGE CLEAR",
                 [guests, node("Divider", [rect((0, 430), (760, 14)), img("UI/divider", sliced=True)])] + rows +
                 [total, buttons] +
                 stamps)
    B = "./Board/"
    fields = {
        "againBtn": {"ref": B + "Buttons/BtnAgain"},
        "okBtn": {"ref": B + "Buttons/BtnOk"},
        "ctTimesText": {"ref": B + "RowThrough/Value"},
        "ccTimesText": {"ref": B + "RowCrash/Value"},
        "csTimesText": {"ref": B + "RowStop/Value"},
        "cpTimesText": {"ref": B + "RowPick/Value"},
        "stageRewardText": {"ref": B + "RowReward/Value"},
        "totalText": {"ref": B + "Total/Value"},
        "imgSuc": {"ref": B + "StampWin"},
        "imgFail": {"ref": B + "StampFail"},
        "tDescArr": [{"ref": B + r["name"]} for r in rows],
        "tParent": {"ref": "./Board"},
        "guest_numImage": [{"ref": B + "Guests/Guest%d" % i} for i in range(3)],
        "titleText": {"ref": B + "Header/Title"},
    }
    write(P, panel(P, P, fields, [veil(), board]))


# --- Pause -----------------------------------------------------------------------------------
def sound_button(P, pos):
    return icon_button("BtnSound", "UI/btn_sound", pos, (150, 160), [call(P, "BtnSoundClick")],
                       [node("Off", [rect((0, 6), (150, 150)), img("UI/sound_off_mark")])])


def pause():
    P = "UIPausePanel"
    body = [
        button("BtnResume", "UI/btn_green", (0, 270), (560, 160), "RESUME", [call(P, "BtnBackClick")],
               icon="UI/icon_play"),
        button("BtnRestart", "UI/btn_orange", (0, 80), (560, 160), "RESTART", [call(P, "BtnRestartClick")],
               icon="UI/icon_restart"),
        button("BtnExit", "UI/btn_red", (0, -110), (560, 160), "MENU", [call(P, "BtnExitClick")],
               icon="UI/icon_home"),
        node("SoundRow", [rect((0, -305), (560, 170)), img("UI/panel_inner", sliced=True)], [
            icon_button("BtnSettings", "UI/btn_settings", (-110, 0), (140, 150), [call(P, "BtnSetClick")]),
            sound_button(P, (110, 0)),
        ]),
    ]
    c = card("Card", (0, 40), (760, 940), "PAUSED", body)
    fields = {"imgSoundOff": {"ref": "./Card/SoundRow/BtnSound/Off"}}
    write(P, panel(P, P, fields, [veil(), c]))


# --- Settings --------------------------------------------------------------------------------
def volume_row(P, name, caption, y, down, up, icon):
    slider = node("Slider", [rect((0, -40), (440, 60)),
                             {"type": "Slider", "fillRect": {"ref": "./Fill Area/Fill"},
                              "handleRect": {"ref": "./Handle Area/Handle"}, "minValue": 0, "maxValue": 1,
                              "value": 0.5}], [
        node("Track", [stretch(), img("UI/slider_track", sliced=True, raycast=True)]),
        node("Fill Area", [rect((0, 0), (-20, 0), (0, 0), (1, 1))],
             [node("Fill", [rect((0, 0), (0, 0), (0, 0), (0.5, 1)), img("UI/slider_fill", sliced=True)])]),
        node("Handle Area", [rect((0, 0), (-40, 0), (0, 0), (1, 1))],
             [node("Handle", [rect((0, 0), (80, 24), (0, 0), (0, 1)), img("UI/slider_knob")])]),
    ])
    return node(name, [rect((0, y), (820, 220)), img("UI/panel_inner", sliced=True)], [
        node("Icon", [rect((-340, 45), (80, 80)), img(icon)]),
        label("Caption", caption, 46, (-110, 45), (360, 80), INK, LEFT, outline=False),
        label("Value", "50%", 46, (290, 45), (180, 80), INK, RIGHT, outline=False),
        icon_button("BtnDown", "UI/btn_round_blue", (-320, -40), (110, 118), [call(P, down)],
                    [label("Glyph", "\u2212", 64, (0, 6), (110, 110))]),
        slider,
        icon_button("BtnUp", "UI/btn_round_blue", (320, -40), (110, 118), [call(P, up)],
                    [label("Glyph", "+", 64, (0, 6), (110, 110))]),
    ])


def settings():
    P = "UISetPanel"
    body = [
        node("SoundRow", [rect((0, 280), (820, 190)), img("UI/panel_inner", sliced=True)], [
            node("Icon", [rect((-340, 0), (80, 80)), img("UI/icon_sound")]),
            label("Caption", "Sound", 46, (-110, 0), (360, 80), INK, LEFT, outline=False),
            sound_button(P, (290, 0)),
        ]),
        volume_row(P, "MusicRow", "Music", 40, "BtnMusicDown", "BtnMusicUp", "UI/icon_play"),
        volume_row(P, "EffectRow", "Effects", -210, "BtnEffectDown", "BtnEffectUp", "UI/icon_sound"),
        button("BtnOk", "UI/btn_green", (0, -440), (420, 150), "OK", [call(P, "BtnBackClick")], icon="UI/icon_check"),
        icon_button("BtnClose", "UI/btn_close", (410, 470), (110, 118), [call(P, "BtnBackClick")]),
    ]
    c = card("Card", (0, 40), (900, 1080), "SETTINGS", body, header="UI/header_blue")
    fields = {
        "imgSoundOff": {"ref": "./Card/SoundRow/BtnSound/Off"},
        "musicSlider": {"ref": "./Card/MusicRow/Slider"},
        "effectSlider": {"ref": "./Card/EffectRow/Slider"},
        "musicValueText": {"ref": "./Card/MusicRow/Value"},
        "effectValueText": {"ref": "./Card/EffectRow/Value"},
    }
    write(P, panel(P, P, fields, [veil(), c]))


# --- Alert -----------------------------------------------------------------------------------
def alert():
    P = "AlertPanel"
    body = [
        node("Icon", [rect((0, 110), (150, 150)), img("UI/icon_clock")]),
        label("Text", "", 44, (0, -50), (700, 190), INK, CENTER, outline=False),
        button("BtnConfirm", "UI/btn_orange", (0, -225), (360, 140), "OK", [call(P, "ClosePanel")]),
        icon_button("BtnCancel", "UI/btn_close", (370, 270), (110, 118), [call(P, "ClosePanel")]),
    ]
    # Placed off to the right; it slides to the middle when shown.
    box = node("Box", [rect((1200, 40), (820, 640)), img("UI/panel", sliced=True)],
               body + [node("Header", [rect((0, 310), (600, 140)), img("UI/header", sliced=True)],
                            [label("Title", "NOTICE", 54, (0, 8), (540, 110))])])
    fields = {
        "alertText": {"ref": "./Box/Text"},
        "confirmButton": {"ref": "./Box/BtnConfirm"},
        "cancelButton": {"ref": "./Box/BtnCancel"},
        "parentPanel": {"ref": "./Box"},
        "icon": {"ref": "./Box/Icon"},
    }
    write(P, panel(P, P, fields, [veil(), box]))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    game_over()
    pause()
    settings()
    alert()
