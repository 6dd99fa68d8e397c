#!/usr/bin/env python3
"""Writes the menu scene and the welcome and connect cards (authored data, kept as code so the
layout can be changed in one place and written again):

    assets/Resources/Scenes/Main.json                                   the menu scene
    assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/WelcomePanel.json
    assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/UIConnectPanel.json

    tools/menuscenes/make_menu_scenes.py [repository root]

The menu's backdrop is a corner of the generated map "city_downtown" (its ground and the city
chunks in view, no colliders, no traffic), so the menus float over a real street scene; the
chunk meshes are the map generator's output (build/assets/Resources/Meshes/city_downtown).
Positions are in the 1080 x 1920 reference canvas, origin at its centre.
"""
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
BACKDROP_MAP = "city_downtown"
CAMERA_POSITION = [-150, 75, -150]
CAMERA_ROTATION = [16, 45, 0]
BAR_TOP = "#3A7CF2FF"  # the top bar's blue along its upper edge
CHUNKS = [(i, j) for i in range(-1, 4) for j in range(-1, 4)]


def rt(pos=(0, 0), size=(100, 100), amin=None, amax=None, pivot=None):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if amin:
        r["anchorMin"] = list(amin)
    if amax:
        r["anchorMax"] = list(amax)
    if pivot:
        r["pivot"] = list(pivot)
    return r


def img(sprite, itype=0, color=None, ray=False):
    i = {"type": "Image", "sprite": sprite, "imageType": itype, "raycastTarget": ray}
    if color:
        i["color"] = color
    return i


def text(t, size, align=4, color="#FFFFFFFF", outline=True, wrap=False):
    c = [{"type": "Text", "text": t, "fontSize": size, "alignment": align, "wrap": wrap, "color": color,
          "raycastTarget": False}]
    if outline:
        c.append({"type": "Outline", "effectColor": "#1A1F408C", "effectDistance": [2.5, 2.5]})
        c.append({"type": "Shadow", "effectColor": "#0D0F3359", "effectDistance": [0, -5]})
    return c


def node(name, comps, kids=None):
    n = {"name": name, "components": comps}
    if kids:
        n["children"] = kids
    return n


def safe(top=True, bottom=True, extend=False):
    """Clear of a phone's notch (top) and home indicator (bottom); `extend` grows back over them."""
    c = {"type": "SafeArea", "top": top, "bottom": bottom}
    if extend:
        c["extend"] = True
    return c


def click(target, method):
    return {"type": "Button", "onClick": [{"target": {"ref": target}, "method": method}]}


# ---- The top bar ---------------------------------------------------------------------------------

def top_bar():
    tp = "Canvas/UITopPanel"
    marks, ons = [], []
    for i in range(5):
        x = -70 + i * 50
        marks.append(node(f"Off{i}", [rt((x, 0), (40, 58)), img("Top/fuel_off")],
                          [node("On", [rt((0, 0), (40, 58)), img("Top/fuel_on")])]))
        ons.append({"ref": f"./Top/Fuel/Off{i}/On"})
    # Below a phone's notch, its blue reaching up behind it (the strip grows only on such phones).
    top = node("Top", [rt((0, 0), (0, 200), (0, 1), (1, 1), (0.5, 1)), img("Top/bar", 1, ray=True), safe(bottom=False)], [
        node("Bleed", [rt((0, -2), (0, 0), (0, 1), (1, 1), (0.5, 0)), img("UI/white", 0, BAR_TOP),
                       safe(bottom=False, extend=True)]),
        # The avatar and the name by the left edge, the settings by the right one, on a wider
        # screen too (a tablet); the counters stay in the middle.
        node("Avatar", [rt((82, 6), (136, 136), (0, 0.5), (0, 0.5)), img("Top/avatar")]),
        node("NameTag", [rt((190, -142), (340, 70), (0, 0.5), (0, 0.5)), img("UI/pill", 1, "#1B2F6ED0")],
             [node("Name", [rt((0, 0), (296, 60))] + text("Player", 34, 4))]),
        node("Coin", [rt((-150, 6), (330, 92)), img("Top/counter", 1)], [
            node("Icon", [rt((-155, 0), (112, 112)), img("Icons/coin")]),
            node("Value", [rt((22, 2), (250, 80))] + text("0", 48)),
        ]),
        node("Fuel", [rt((300, 6), (320, 92)), img("Top/counter", 1)],
             [node("Icon", [rt((-150, 0), (104, 104)), img("Icons/fuel")])] + marks +
             [node("Timer", [rt((-10, -148), (200, 70)), img("UI/pill", 1, "#1B2F6ED0")],
                   [node("Clock", [rt((-66, 0), (50, 50)), img("UI/icon_clock")]),
                    node("Text", [rt((22, 0), (140, 60))] + text("5:00", 34))])]),
        node("BtnSet", [rt((-80, -150), (130, 140), (1, 0.5), (1, 0.5)), img("UI/btn_settings", ray=True),
                           click(tp, "SetBtnClick")]),
    ])
    # Above a phone's home indicator, reaching down behind it.
    dock = node("Dock", [rt((0, -24), (40, 360), (0, 0), (1, 0), (0.5, 0)), img("UI/panel_dark", 1, "#FFFFFFD8"),
                         safe(top=False, extend=True)])

    # Rest heights -770, -740, -720 from the centre of a 1920-tall bar, so 190, 220 and 240 above
    # its bottom: they stand on the bottom edge (above the home indicator) of a taller screen
    # too. The bar's code raises the shown one 100 higher.
    def btn(name, x, y, sprite, label, method):
        frames = [f"Top/{sprite}_{k}" for k in range(4)]
        return node(name, [rt((x, 960 + y), (260, 250), (0.5, 0), (0.5, 0)), img(frames[0], ray=True), click(tp, method),
                           {"type": "UGUISpriteAnim", "FPS": 8, "SpriteFrames": frames, "Loop": True},
                           safe(top=False)],
                    [node("Label", [rt((0, -112), (300, 60))] + text(label, 40))])

    return {"name": "UITopPanel", "components": [
        rt((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "CanvasGroup"},
        {"type": "UITopPanel", "coinText": {"ref": "./Top/Coin/Value"}, "playerNameText": {"ref": "./Top/NameTag/Name"},
         "powerImages": ons, "btn1": {"ref": "./Btn1"}, "btn2": {"ref": "./Btn2"}, "btn3": {"ref": "./Btn3"},
         "fuelTimer": {"ref": "./Top/Fuel/Timer"}}],
        "children": [top, dock,
                     btn("Btn1", -330, -770, "btn_stage", "STAGES", "StageBtnClick"),
                     btn("Btn2", 0, -740, "btn_quest", "QUESTS", "QuestBtnClick"),
                     btn("Btn3", 330, -720, "btn_garage", "GARAGE", "TaxiBtnClick")]}


# ---- The menu scene ------------------------------------------------------------------------------

def main_scene():
    m = BACKDROP_MAP
    objs = [
        {"name": "Environment", "components": [{"type": "RenderEnvironment", "fog": True, "fogColor": [0.74, 0.82, 0.92],
                                                "fogStart": 90, "fogEnd": 420, "skyTop": [0.22, 0.5, 0.92],
                                                "skyHorizon": [0.75, 0.86, 0.96], "skyBottom": [0.55, 0.6, 0.62],
                                                "ambientIntensity": 0.65}]},
        {"name": "Sun", "position": [0, 100, 0], "rotation": [45, -25, 0],
         "components": [{"type": "Light", "color": [1, 0.95, 0.86], "intensity": 1.1}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": CAMERA_POSITION, "rotation": CAMERA_ROTATION,
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.5, "farClipPlane": 600,
                         "backgroundColor": [0.74, 0.82, 0.92]},
                        {"type": "MenuBackdrop", "swingDegrees": 7, "swingSeconds": 24}],
         "children": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "stage_bgm", "volume": 0.5,
                                                        "loop": True, "playOnAwake": False}]}]},
    ]
    kids = []
    for i, j in CHUNKS:
        kids.append({"name": f"Chunk_{i}_{j}",
                     "components": [{"type": "MeshFilter", "mesh": f"Meshes/{m}/City_{i}_{j}.frmesh"},
                                    {"type": "MeshRenderer", "material": "Materials/Gen/Plain.json", "isStatic": True}],
                     "children": [{"name": "Facades",
                                   "components": [{"type": "MeshFilter", "mesh": f"Meshes/{m}/Facades_{i}_{j}.frmesh"},
                                                  {"type": "MeshRenderer", "material": "Materials/Gen/Facade.json",
                                                   "isStatic": True}]}]})
    objs.append({"name": "Backdrop", "children": [
        {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": f"Meshes/{m}/Terrain.frmesh"},
                                          {"type": "MeshRenderer", "material": "Materials/Gen/Plain.json", "isStatic": True}]},
        {"name": "City", "children": kids}]})
    # Expand: a taller phone gets more height and a tablet more width, never less of the layout.
    objs.append({"name": "Canvas", "components": [{"type": "Canvas", "screenMatchMode": 1}], "children": [top_bar()]})
    # The first panel is stage select (4, as scene files store a panel type).
    objs.append({"name": "MainSceneUI", "components": [{"type": "MainSceneUI", "panelType": 4,
                                                         "topPanel": {"ref": "Canvas/UITopPanel"}}]})
    return {"objects": objs}


# ---- The welcome and connect cards ---------------------------------------------------------------

def card(cls, title, icon, body, buttons):
    kids = [node("Veil", [rt((0, 0), (0, 0), (0, 0), (1, 1)), img("UI/white", 0, "#0B1230A0", ray=True)]),
            node("Card", [rt((0, 40), (860, 760)), img("UI/panel", 1)], [
                node("Header", [rt((0, -10), (600, 150), (0.5, 1), (0.5, 1)), img("UI/header", 1)],
                     [node("Title", [rt((0, 8), (540, 110))] + text(title, 58))]),
                node("Icon", [rt((0, 150), (200, 200)), img(icon)]),
                node("Text", [rt((0, -50), (740, 200))] + text(body, 42, 4, "#2B3553FF", False, True)),
            ] + buttons + [node("BtnClose", [rt((-20, -20), (110, 118), (1, 1), (1, 1)), img("UI/btn_close", ray=True),
                                              click(cls, "CloseBtnClick")])])]
    return {"name": cls, "components": [rt((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "CanvasGroup"}, {"type": cls}],
            "children": kids}


def card_button(cls, name, pos, size, sprite, label, method):
    return node(name, [rt(pos, size), img(sprite, 1, ray=True), click(cls, method)],
                [node("Label", [rt((0, 6), (size[0] - 40, size[1] - 30))] + text(label, 54))])


def cards():
    w = card("WelcomePanel", "WELCOME", "Top/avatar",
             "Welcome to Fare Rush, driver! Pick up fares, beat the clock and drift your way across the city.",
             [card_button("WelcomePanel", "BtnConnect", (0, -250), (480, 150), "UI/btn_blue", "CONNECT",
                          "ConnectButonOnClick")])
    c = card("UIConnectPanel", "CONNECT", "UI/icon_pin",
             "There is no account service in this build. Your progress is kept on this device.",
             [card_button("UIConnectPanel", "BtnOk", (0, -250), (400, 150), "UI/btn_green", "OK", "CloseBtnClick")])
    return [w, c]


def write(path, doc, indent):
    full = os.path.join(ROOT, path)
    with open(full, "w") as f:
        f.write(json.dumps(doc, indent=indent) + "\n")
    print("wrote", path)


if __name__ == "__main__":
    write("assets/Resources/Scenes/Main.json", main_scene(), 1)
    for c in cards():
        write("assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/" + c["name"] + ".json", c, 1)
