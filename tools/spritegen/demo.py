"""Mock screens built from the finished sprites, with nine-slice stretching as the game's canvas
does it: a check that the borders hold under stretching and a picture of the whole look."""
import os

import cairo

from atlas import REGISTRY
from draw import text, vgrad, INK, TAXI

SCALE = 0.5   # the mock screens are drawn at half the 1080 x 1920 reference size


def sprite(name):
    for s in REGISTRY:
        if s.name == name:
            return s
    raise SystemExit(f"spritegen demo: no sprite {name}")


def draw(c, name, x, y, w=None, h=None, alpha=1.0):
    """Draws a sprite with (x, y) its top-left on the reference screen; sliced when it has a border."""
    s = sprite(name)
    w = s.w if w is None else w
    h = s.h if h is None else h
    c.save()
    c.scale(SCALE, SCALE)
    l, b, r, t = s.border
    if not any(s.border):
        _part(c, s, 0, 0, s.w, s.h, x, y, w, h, alpha)
    else:
        # columns and rows of the nine parts, in source and in destination pixels
        sx = [0, l, s.w - r, s.w]
        sy = [0, t, s.h - b, s.h]
        k = min(1.0, w / max(1, l + r), h / max(1, t + b))   # borders shrink when the rect is too small
        dx = [x, x + l * k, x + w - r * k, x + w]
        dy = [y, y + t * k, y + h - b * k, y + h]
        for i in range(3):
            for j in range(3):
                if sx[i + 1] > sx[i] and sy[j + 1] > sy[j] and dx[i + 1] > dx[i] and dy[j + 1] > dy[j]:
                    _part(c, s, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j],
                          dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j], alpha)
    c.restore()


def _part(c, s, sx, sy, sw, sh, dx, dy, dw, dh, alpha):
    c.save()
    c.rectangle(dx, dy, dw, dh)
    c.clip()
    c.translate(dx, dy)
    c.scale(dw / sw, dh / sh)
    c.translate(-sx, -sy)
    pat = cairo.SurfacePattern(s.surf)
    pat.set_extend(cairo.EXTEND_PAD)
    pat.set_filter(cairo.FILTER_GOOD)
    c.set_source(pat)
    c.paint_with_alpha(alpha)
    c.restore()


def label(c, s, x, y, size, col=(1, 1, 1)):
    c.save(); c.scale(SCALE, SCALE)
    if sum(col) < 1.5:   # dark text on a light card: no outline
        text(c, s, x, y, size, col, outline=col, lw=1, shadow=False)
    else:
        text(c, s, x, y, size, col, lw=size * 0.18)
    c.restore()


def backdrop(c):
    c.save(); c.scale(SCALE, SCALE)
    pat = cairo.SurfacePattern(sprite("UI/bg_tile").surf)
    pat.set_extend(cairo.EXTEND_REPEAT)
    c.set_source(pat); c.paint()
    c.set_source(vgrad(0, 1920, [(0, (1, 1, 1, 0.0)), (1, (0.1, 0.2, 0.5, 0.35))])); c.paint()
    c.restore()


def menu_screen(c):
    backdrop(c)
    draw(c, "UI/light_rays", 540 - 420, 520 - 420, 840, 840, 0.6)
    draw(c, "Stage/cloud_0", 40, 330)
    draw(c, "Stage/cloud_1", 760, 240)
    draw(c, "Stage/wheel", 190, 560, 700, 700)
    draw(c, "Stage/btn_main", 380, 420)
    label(c, "5", 540, 570, 110)
    for (x, y, n, pic) in ((150, 880, "stage_easy", "stage_city_harbor"), (640, 880, "stage_hard", "stage_city_hills"),
                           (390, 1110, "stage_crazy", "stage_city_outskirts")):
        draw(c, "Icons/" + n, x, y)
        draw(c, "Icons/stage/" + pic, x + 20, y + 18)
    draw(c, "Stage/btn_crush", 720, 360, 280, 300)
    label(c, "1/1", 860, 490, 60)
    # top bar at the top, tabs at the bottom
    draw(c, "Top/bar", 0, 0, 1080, 200)
    draw(c, "Top/avatar", 24, 20)
    label(c, "Player", 280, 75, 44)
    draw(c, "Top/counter", 420, 40, 300, 84)
    draw(c, "Icons/coin", 390, 18, 128, 128)
    label(c, "12450", 600, 82, 46)
    for i in range(5):
        draw(c, "Top/fuel_on" if i < 3 else "Top/fuel_off", 750 + i * 52, 48)
    draw(c, "UI/btn_settings", 930, 130, 110, 118)
    draw(c, "Top/btn_stage_2", 90, 1600)
    draw(c, "Top/btn_quest_0", 410, 1640)
    draw(c, "Top/btn_garage_0", 730, 1640)
    draw(c, "UI/btn_green", 290, 1400, 500, 160)
    label(c, "PLAY", 540, 1468, 80)


def popup_screen(c):
    backdrop(c)
    draw(c, "Guide/mask", 0, 0, 1080, 1920)
    draw(c, "UI/light_rays", 540 - 500, 300 - 500 + 200, 1000, 1000, 0.5)
    draw(c, "UI/panel", 80, 330, 920, 1180)
    draw(c, "UI/header", 190, 270, 700, 150)
    label(c, "QUESTS", 540, 330, 64)
    draw(c, "UI/tab_on", 140, 430, 300, 110)
    label(c, "MAIN", 290, 490, 44)
    draw(c, "UI/tab_off", 450, 440, 300, 100)
    label(c, "DAILY", 600, 495, 44)
    rows = [("quest_stage", "First Fare", "1/1", True), ("quest_upgrade", "Tune-up", "0/1", False), ("quest_crash", "Fender Bender", "3/5", False)]
    for k, (ic, name, rate, done) in enumerate(rows):
        y = 560 + k * 250
        draw(c, "UI/list_cell_done" if done else "UI/list_cell", 130, y, 820, 230)
        draw(c, "Quest/icon_frame", 155, y + 25)
        draw(c, "Icons/" + ic, 165, y + 35)
        label(c, name, 500, y + 70, 40, (0.15, 0.2, 0.4))
        draw(c, "UI/bar_bg", 340, y + 120, 300, 40)
        draw(c, "UI/bar_fill_green", 340, y + 120, 300 if done else 160, 40)
        label(c, rate, 490, y + 140, 32)
        draw(c, "Icons/reward_coin", 650, y + 95, 80, 80)
        if done:
            draw(c, "UI/btn_green", 740, y + 60, 190, 120)
            label(c, "GET", 835, y + 112, 44)
        else:
            draw(c, "UI/btn_blue", 740, y + 60, 190, 120)
            label(c, "GO", 835, y + 112, 44)
    draw(c, "UI/btn_orange", 290, 1330, 500, 150)
    label(c, "COLLECT ALL", 540, 1395, 56)
    draw(c, "UI/btn_close", 900, 320)
    draw(c, "Guide/character", 20, 1320, 360, 490)
    draw(c, "Guide/bubble", 360, 1560, 680, 250)
    draw(c, "Guide/bubble_tail", 400, 1796)
    label(c, "Collect your rewards!", 700, 1680, 40, (0.15, 0.2, 0.4))
    draw(c, "Guide/finger", 720, 1280, 180, 213)


def hud_screen(c):
    c.save(); c.scale(SCALE, SCALE)
    c.set_source(vgrad(0, 1920, [(0, (0.45, 0.75, 1.0)), (0.45, (0.75, 0.9, 1.0)), (0.46, (0.42, 0.44, 0.5)), (1, (0.3, 0.32, 0.38))]))
    c.paint()
    c.set_source_rgb(1, 1, 1)
    for k in range(6):
        c.rectangle(520, 980 + k * 170, 40, 90 + k * 20)
    c.fill(); c.restore()
    draw(c, "Icons/car_01", 340, 1300, 400, 240)
    draw(c, "UI/panel_dark", 30, 40, 330, 110)
    draw(c, "Icons/coin", 30, 30, 128, 128)
    label(c, "1250", 250, 95, 52)
    draw(c, "UI/panel_dark", 380, 40, 320, 110)
    draw(c, "UI/icon_clock", 380, 48)
    label(c, "42.17", 580, 95, 56)
    draw(c, "Hud/btn_pause", 920, 30)
    draw(c, "Hud/intro_slide", 0, 220, 560, 170)
    draw(c, "Hud/target_frame", 20, 205, 200, 200)
    draw(c, "Icons/stage/dest_lighthouse", 20, 205)
    label(c, "Lighthouse", 370, 290, 46)
    draw(c, "Hud/combo_cc", 560, 420)
    draw(c, "Hud/combo_star", 420, 405, 150, 150)
    label(c, "x3", 495, 480, 60)
    draw(c, "Hud/combo_bar_bg", 620, 580, 360, 32)
    draw(c, "Hud/combo_bar_fill", 620, 580, 220, 32)
    draw(c, "Hud/go", 220, 620)
    draw(c, "Hud/speed_dial", 30, 1560)
    label(c, "87", 190, 1700, 96)
    draw(c, "Hud/nitro_bar_bg", 360, 1800, 420, 64)
    draw(c, "Hud/nitro_bar_fill", 360, 1800, 420, 64)
    draw(c, "Hud/jet_1", 850, 1420)
    draw(c, "Hud/btn_boost", 820, 1600)
    draw(c, "Hud/boost_icon", 870, 1650)
    draw(c, "UI/pill", 360, 1700, 420, 80)
    draw(c, "UI/icon_pin", 360, 1692)
    label(c, "325.4m", 600, 1740, 46, (0.6, 1.0, 0.5))


def write_demo(path):
    W, H = int(1080 * SCALE), int(1920 * SCALE)
    gap = 20
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 3 * W + 4 * gap, H + 2 * gap)
    c = cairo.Context(surf)
    c.set_source_rgb(0.12, 0.14, 0.22); c.paint()
    for k, fn in enumerate((menu_screen, popup_screen, hud_screen)):
        c.save()
        c.translate(gap + k * (W + gap), gap)
        c.rectangle(0, 0, W, H); c.clip()
        fn(c)
        c.restore()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)
