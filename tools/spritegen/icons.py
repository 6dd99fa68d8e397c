"""Icons the tables and the screens load by name: currency, cars, quests, difficulties, stage and
destination pictures, rank stamps, locks and stars."""
import math

import glyphs as G
from atlas import add
from draw import (INK, WHITE, BLUE, GREEN, ORANGE, RED, YELLOW, PURPLE, CYAN, PINK, GREY, GOLD, NAVY, TAXI,
                  hexc, shade, mix, rgb, rrect, circle, ellipse, poly, star, burst, rounded_poly, fill_stroke, fill,
                  body_grad, vgrad, rgrad, highlight, gloss_circle, text)


# -- currency ---------------------------------------------------------------------------------
def coin(cv, cx=None, cy=None, r=None, shadow=True):
    c = cv.c
    cx = cv.w / 2 if cx is None else cx
    cy = cv.h / 2 - cv.h * 0.02 if cy is None else cy
    r = min(cv.w, cv.h) * 0.40 if r is None else r
    lw = r * 0.12
    if shadow:
        cv.shadow(lambda c: circle(c, cx, cy, r), 0, r * 0.08, r * 0.12, 0.35)
    fill_stroke(c, lambda c: circle(c, cx, cy + r * 0.08, r), shade(GOLD, 0.7), lw)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), rgrad(cx - r * 0.3, cy - r * 0.4, 0, r * 1.3,
                [(0, shade(GOLD, 1.5)), (0.5, rgb(GOLD)), (1, shade(GOLD, 0.8))]), lw)
    circle(c, cx, cy, r * 0.72)
    c.set_source_rgba(*shade(GOLD, 0.75), 1); c.set_line_width(lw * 0.6); c.stroke()
    star(c, cx, cy + r * 0.05, r * 0.5, r * 0.22)
    c.set_source_rgba(*shade(GOLD, 0.6), 1); c.fill()
    fill_stroke(c, lambda c: star(c, cx, cy, r * 0.5, r * 0.22), vgrad(cy - r * 0.5, cy + r * 0.5, [(0, (1, 1, 0.85)), (1, shade(GOLD, 1.2))]),
                lw * 0.55, shade(GOLD, 0.55))
    gloss_circle(c, cx, cy, r * 0.95, 0.45)


def diamond(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, top, r = w / 2, h * 0.18, w * 0.42
    mid, bot = h * 0.38, h * 0.86
    outline = lambda c: poly(c, [(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, bot), (cx - r, mid)])
    cv.shadow(outline, 0, 5, 6, 0.35)
    fill_stroke(c, outline, vgrad(top, bot, [(0, (0.7, 0.97, 1.0)), (1, (0.1, 0.55, 0.95))]), w * 0.05)
    facets = [([(cx - r * 0.55, top), (cx - r * 0.2, mid), (cx - r, mid)], (0.85, 1, 1)),
              ([(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r * 0.2, mid), (cx - r * 0.2, mid)], (0.6, 0.95, 1)),
              ([(cx + r * 0.55, top), (cx + r, mid), (cx + r * 0.2, mid)], (0.4, 0.82, 1)),
              ([(cx - r, mid), (cx - r * 0.2, mid), (cx, bot)], (0.35, 0.8, 1.0)),
              ([(cx + r * 0.2, mid), (cx + r, mid), (cx, bot)], (0.1, 0.5, 0.9))]
    for pts, col in facets:
        poly(c, pts); c.set_source_rgba(*col, 0.8); c.fill_preserve()
        c.set_source_rgba(*INK, 0.35); c.set_line_width(w * 0.015); c.stroke()
    outline(c); c.set_source_rgb(*INK); c.set_line_width(w * 0.05); c.stroke()
    star(c, cx - r * 0.45, top + h * 0.08, w * 0.09, w * 0.025, 4, 0); c.set_source_rgb(1, 1, 1); c.fill()


def fuel(cv, col=RED):
    c, w, h = cv.c, cv.w, cv.h
    s = min(w, h) * 0.4
    cv.shadow(lambda c: G.rounded_can(c, w / 2, h / 2, s), 0, s * 0.08, s * 0.12, 0.35)
    G.fuel_can(c, w / 2, h / 2, s, col)


def reward_big(cv, kind):
    c, w, h = cv.c, cv.w, cv.h
    rays(c, w / 2, h / 2, w * 0.5, (1, 0.95, 0.6), 0.55, 12)
    circle(c, w / 2, h / 2, w * 0.42)
    c.set_source(rgrad(w / 2, h / 2, 0, w * 0.42, [(0, (1, 1, 0.85, 0.9)), (1, (1, 0.9, 0.4, 0.0))])); c.fill()
    if kind == "coin":
        coin(cv, w * 0.38, h * 0.6, w * 0.22)
        coin(cv, w * 0.62, h * 0.58, w * 0.22)
        coin(cv, w * 0.5, h * 0.4, w * 0.25)
    else:
        s = w * 0.3
        cv.shadow(lambda c: G.rounded_can(c, w / 2, h / 2, s), 0, 6, 8, 0.35)
        G.fuel_can(c, w / 2, h / 2, s)
        star(c, w * 0.78, h * 0.25, w * 0.09, w * 0.03, 4, 0); c.set_source_rgb(1, 1, 1); c.fill()


def rays(c, cx, cy, r, col, alpha, n, rot=0.0):
    for i in range(n):
        a0 = rot + i * 2 * math.pi / n
        a1 = a0 + math.pi / n * 0.55
        c.move_to(cx, cy)
        c.arc(cx, cy, r, a0, a1)
        c.close_path()
    c.set_source(rgrad(cx, cy, 0, r, [(0, col + (alpha,)), (1, col + (0.0,))]))
    c.fill()


# -- cars (side view, facing right) -----------------------------------------------------------
CAR_LOOKS = {
    "car_01": dict(body=TAXI, kind="sedan"),
    "car_02": dict(body=(0.72, 0.90, 0.12), kind="hatch"),
    "car_03": dict(body=(0.16, 0.24, 0.62), kind="wagon", stripe=TAXI),
    "car_04": dict(body=(0.88, 0.12, 0.10), kind="coupe", stripe=TAXI, spoiler=True),
}


def car(cv, look):
    c, w, h = cv.c, cv.w, cv.h
    body = look["body"]
    kind = look["kind"]
    lw = w * 0.018
    base = h * 0.74
    # profile points (x from 0..1 of width, y as fraction of height above base)
    roofs = {
        "sedan": [(0.05, 0.12), (0.05, 0.36), (0.22, 0.42), (0.33, 0.72), (0.66, 0.72), (0.78, 0.44), (0.95, 0.38), (0.96, 0.12)],
        "hatch": [(0.08, 0.12), (0.07, 0.42), (0.18, 0.48), (0.30, 0.72), (0.72, 0.74), (0.86, 0.50), (0.93, 0.42), (0.93, 0.12)],
        "wagon": [(0.04, 0.12), (0.04, 0.36), (0.20, 0.42), (0.30, 0.72), (0.88, 0.72), (0.93, 0.44), (0.96, 0.38), (0.96, 0.12)],
        "coupe": [(0.04, 0.12), (0.04, 0.32), (0.24, 0.38), (0.38, 0.64), (0.64, 0.64), (0.82, 0.38), (0.97, 0.30), (0.97, 0.12)],
    }[kind]
    pts = [(x * w, base - y * h * 0.9) for x, y in roofs]
    bodyp = lambda c: rounded_poly(c, pts, w * 0.05)
    cv.shadow(lambda c: ellipse(c, w / 2, base + h * 0.12, w * 0.45, h * 0.06), 0, 0, h * 0.04, 0.45)
    fill_stroke(c, bodyp, body_grad(base - h * 0.7, base, body), lw * 2)
    # windows
    x0, x1 = roofs[2][0] + 0.04, roofs[5][0] - 0.03
    top = base - (roofs[3][1] - 0.07) * h * 0.9
    bot = base - (roofs[2][1] + 0.0) * h * 0.9
    win = [(x0 * w, bot), (roofs[3][0] * w + w * 0.02, top), (roofs[4][0] * w - w * 0.02, top), (x1 * w, bot)]
    fill_stroke(c, lambda c: rounded_poly(c, win, w * 0.025), vgrad(top, bot, [(0, (0.75, 0.93, 1.0)), (1, (0.35, 0.65, 0.95))]), lw * 1.3)
    midx = (roofs[3][0] + roofs[4][0]) / 2 * w
    c.set_source_rgb(*INK); c.set_line_width(lw * 1.6)
    c.move_to(midx, top); c.line_to(midx, bot); c.stroke()
    poly(c, [(win[1][0] + w * 0.03, top + 2), (win[1][0] + w * 0.09, top + 2), (win[0][0] + w * 0.12, bot - 2), (win[0][0] + w * 0.06, bot - 2)])
    c.set_source_rgba(1, 1, 1, 0.6); c.fill()
    if "stripe" in look:
        c.save(); bodyp(c); c.clip()
        c.rectangle(0, base - h * 0.27, w, h * 0.07)
        c.set_source_rgb(*look["stripe"][:3]); c.fill()
        c.restore()
    else:
        # checker band of a cab
        c.save(); bodyp(c); c.clip()
        sq = h * 0.05
        for i in range(int(w / sq) + 1):
            for j in range(2):
                c.set_source_rgb(*(INK if (i + j) % 2 == 0 else (1, 1, 1)))
                c.rectangle(i * sq, base - h * 0.28 + j * sq, sq, sq); c.fill()
        c.restore()
    bodyp(c); c.set_source_rgb(*INK); c.set_line_width(lw * 2); c.stroke()
    # roof sign
    sx = midx
    sy = top - h * 0.085
    fill_stroke(c, lambda c: rrect(c, sx - w * 0.09, sy - h * 0.055, w * 0.18, h * 0.1, h * 0.03),
                vgrad(sy - h * 0.05, sy + h * 0.05, [(0, (1, 1, 0.8)), (1, TAXI)]), lw * 1.4)
    c.save()
    from draw import FONT
    import cairo
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD); c.set_font_size(h * 0.07)
    e = c.text_extents("TAXI"); c.move_to(sx - e[2] / 2 - e[0], sy - e[3] / 2 - e[1]); c.set_source_rgb(*INK); c.show_text("TAXI")
    c.restore()
    if look.get("spoiler"):
        fill_stroke(c, lambda c: rrect(c, w * 0.0, base - h * 0.42, w * 0.14, h * 0.05, h * 0.02), shade(body, 0.8), lw * 1.4)
        c.set_source_rgb(*INK); c.set_line_width(lw * 2); c.move_to(w * 0.07, base - h * 0.38); c.line_to(w * 0.08, base - h * 0.3); c.stroke()
    # lights
    fill_stroke(c, lambda c: rrect(c, w * 0.9, base - h * 0.25, w * 0.06, h * 0.07, h * 0.02), (1, 0.97, 0.7), lw)
    fill_stroke(c, lambda c: rrect(c, w * 0.045, base - h * 0.25, w * 0.04, h * 0.07, h * 0.02), RED, lw)
    highlight(c, w * 0.1, base - h * 0.46, w * 0.8, h * 0.08, h * 0.04, 0.35)
    # wheels
    for x in (0.24, 0.78):
        wx, wy, r = x * w, base - h * 0.02, h * 0.15
        fill_stroke(c, lambda c: circle(c, wx, wy, r), (0.16, 0.17, 0.22), lw * 2)
        fill_stroke(c, lambda c: circle(c, wx, wy, r * 0.55), vgrad(wy - r, wy + r, [(0, (0.95, 0.96, 1.0)), (1, (0.6, 0.63, 0.72))]), lw)
        circle(c, wx, wy, r * 0.18); c.set_source_rgb(*INK); c.fill()


# -- quest icons: a round badge with a pictogram ------------------------------------------------
def badge(cv, col, glyph):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2 - h * 0.02, min(w, h) * 0.42
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, r * 0.07, r * 0.1, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy + r * 0.07, r), shade(col, 0.65), r * 0.1)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), body_grad(cy - r, cy + r, col), r * 0.1)
    circle(c, cx, cy, r * 0.84); c.set_source_rgba(1, 1, 1, 0.35); c.set_line_width(r * 0.05); c.stroke()
    glyph(c, cx, cy + r * 0.02, r * 0.55)
    gloss_circle(c, cx, cy, r * 0.92, 0.35)


def glyph_upgrade(c, cx, cy, s):
    G.wrench(c, cx - s * 0.2, cy + s * 0.1, s * 0.95)
    G.arrow_shape(c, cx + s * 0.55, cy - s * 0.3, s * 0.55, "up", GREEN)


def glyph_crash(c, cx, cy, s):
    fill_stroke(c, lambda c: star(c, cx, cy, s * 1.05, s * 0.55, 9, 0.2), body_grad(cy - s, cy + s, YELLOW), s * 0.12)
    fill_stroke(c, lambda c: star(c, cx, cy, s * 0.6, s * 0.32, 9, 0.5), body_grad(cy - s, cy + s, ORANGE), s * 0.08)
    G.bolt(c, cx, cy, s * 0.45, WHITE)


# -- destination tiles --------------------------------------------------------------------------
def tile(cv, col, glyph, scene=None):
    c, w, h = cv.c, cv.w, cv.h
    m = w * 0.06
    x, y, s = m, m, w - 2 * m
    r = s * 0.22
    cv.shadow(lambda c: rrect(c, x, y, s, s - h * 0.02, r), 0, h * 0.025, h * 0.03, 0.4)
    fill_stroke(c, lambda c: rrect(c, x, y, s, s - h * 0.02, r), WHITE, w * 0.035)
    ix, iy, isz = x + w * 0.045, y + w * 0.045, s - w * 0.09
    rrect(c, ix, iy, isz, isz - h * 0.02, r * 0.8)
    c.set_source(vgrad(iy, iy + isz, [(0, shade(col, 1.45)), (0.6, shade(col, 1.1)), (1, shade(col, 0.85))]))
    c.fill()
    c.save(); rrect(c, ix, iy, isz, isz - h * 0.02, r * 0.8); c.clip()
    rays(c, w / 2, h * 0.48, w * 0.6, (1, 1, 1), 0.35, 10, 0.2)
    ellipse(c, w / 2, iy + isz * 1.02, isz * 0.7, isz * 0.2); c.set_source_rgba(*shade(col, 0.7), 0.6); c.fill()
    c.restore()
    glyph(c, w / 2, h * 0.48, w * 0.27)
    rrect(c, ix, iy, isz, isz - h * 0.02, r * 0.8); c.set_source_rgba(*INK, 1); c.set_line_width(w * 0.02); c.stroke()
    highlight(c, ix + w * 0.04, iy + w * 0.02, isz - w * 0.08, isz * 0.3, r * 0.6, 0.3)
    rrect(c, x, y, s, s - h * 0.02, r); c.set_source_rgb(*INK); c.set_line_width(w * 0.022); c.stroke()


DESTS = {
    "dest_airport": (BLUE, lambda c, x, y, s: G.plane(c, x, y, s)),
    "dest_cablecar": (CYAN, G.gondola),
    "dest_cafe": (ORANGE, G.cup),
    "dest_chapel": (PURPLE, G.chapel),
    "dest_cinema": (RED, G.clapper),
    "dest_cityhall": (BLUE, lambda c, x, y, s: G.columns_building(c, x, y, s, dome=True)),
    "dest_gate": (ORANGE, G.container),
    "dest_hospital": (GREEN, lambda c, x, y, s: (G._fs(c, lambda c: circle(c, x, y, s * 0.95), WHITE, s * 0.09), G.cross(c, x, y, s * 0.72))),
    "dest_hotel": (PINK, G.bed),
    "dest_inn": (GREEN, G.chalet),
    "dest_lighthouse": (CYAN, G.lighthouse),
    "dest_mall": (YELLOW, G.bag),
    "dest_market": (BLUE, G.fish),
    "dest_museum": (GOLD, lambda c, x, y, s: G.columns_building(c, x, y, s)),
    "dest_observatory": (NAVY, G.observatory),
    "dest_pier": (CYAN, G.ferry),
    "dest_powerplant": (PURPLE, lambda c, x, y, s: G.bolt(c, x, y, s)),
    "dest_racetrack": (RED, G.checker_flag),
    "dest_school": (YELLOW, G.grad_cap),
    "dest_scrapyard": (GREY, G.scrap),
    "dest_station": (PINK, G.train),
    "dest_truckstop": (GREEN, G.truck),
    "dest_villa": (CYAN, G.villa),
    "dest_vineyard": (GREEN, G.grapes),
    "dest_warehouse": (ORANGE, G.boxes),
    "dest_windfarm": (BLUE, G.turbine),
}


# -- stage pictures: round scenes of each district ----------------------------------------------
def scene_disc(cv, sky, draw_scene):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.44
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 5, 7, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), WHITE, w * 0.03)
    ri = r * 0.9
    c.save(); circle(c, cx, cy, ri); c.clip()
    c.set_source(vgrad(cy - ri, cy + ri, sky)); c.paint()
    draw_scene(c, cx, cy, ri)
    c.restore()
    circle(c, cx, cy, ri); c.set_source_rgb(*INK); c.set_line_width(w * 0.02); c.stroke()
    gloss_circle(c, cx, cy, ri * 0.95, 0.3)
    circle(c, cx, cy, r); c.set_source_rgb(*INK); c.set_line_width(w * 0.022); c.stroke()


SKY = [(0, (0.45, 0.78, 1.0)), (1, (0.85, 0.96, 1.0))]


def sc_harbor(c, cx, cy, r):
    circle(c, cx + r * 0.5, cy - r * 0.45, r * 0.18); c.set_source_rgb(1, 0.93, 0.4); c.fill()
    G.lighthouse(c, cx - r * 0.4, cy - r * 0.05, r * 0.5)
    c.rectangle(cx - r, cy + r * 0.35, 2 * r, r); c.set_source(vgrad(cy + r * 0.35, cy + r, [(0, (0.15, 0.55, 0.95)), (1, (0.05, 0.3, 0.7))])); c.fill()
    G.ferry(c, cx + r * 0.38, cy + r * 0.2, r * 0.38)


def sc_downtown(c, cx, cy, r):
    c.set_source_rgba(0.6, 0.7, 0.9, 1)
    for i, hh in enumerate((0.5, 0.8, 0.6, 0.9, 0.55)):
        c.rectangle(cx - r + i * r * 0.42, cy + r * 0.5 - r * hh, r * 0.36, r * hh + r)
    c.fill()
    G.skyscrapers(c, cx, cy + r * 0.05, r * 0.6)
    c.rectangle(cx - r, cy + r * 0.6, 2 * r, r); c.set_source_rgb(0.35, 0.37, 0.45); c.fill()
    c.set_source_rgb(1, 1, 1)
    for k in range(5):
        c.rectangle(cx - r + k * r * 0.45, cy + r * 0.72, r * 0.25, r * 0.05)
    c.fill()


def sc_hills(c, cx, cy, r):
    circle(c, cx - r * 0.45, cy - r * 0.45, r * 0.2); c.set_source_rgb(1, 0.9, 0.35); c.fill()
    for (x, y, rr, col) in ((-0.6, 0.75, 0.9, (0.45, 0.78, 0.3)), (0.6, 0.8, 0.95, (0.3, 0.68, 0.25)), (0, 1.3, 1.0, (0.52, 0.85, 0.35))):
        ellipse(c, cx + r * x, cy + r * y, r * rr, r * 0.75); c.set_source_rgb(*col); c.fill_preserve()
        c.set_source_rgba(*INK, 0.5); c.set_line_width(r * 0.02); c.stroke()
    c.set_source_rgb(0.4, 0.4, 0.48); c.set_line_width(r * 0.14)
    c.move_to(cx - r * 0.2, cy + r); c.curve_to(cx - r * 0.1, cy + r * 0.6, cx + r * 0.5, cy + r * 0.55, cx + r * 0.3, cy + r * 0.25); c.stroke()
    G.chalet(c, cx + r * 0.35, cy - r * 0.05, r * 0.28)


def sc_outskirts(c, cx, cy, r):
    c.rectangle(cx - r, cy + r * 0.35, 2 * r, r); c.set_source_rgb(0.62, 0.85, 0.3); c.fill()
    c.set_source_rgba(0.95, 0.8, 0.3, 1)
    for k in range(4):
        poly(c, [(cx - r + k * r * 0.6, cy + r), (cx - r * 0.7 + k * r * 0.6, cy + r * 0.4), (cx - r * 0.55 + k * r * 0.6, cy + r * 0.4), (cx - r * 0.6 + k * r * 0.6, cy + r)])
    c.fill()
    G.turbine(c, cx - r * 0.35, cy - r * 0.05, r * 0.45)
    G.turbine(c, cx + r * 0.15, cy + r * 0.05, r * 0.3)
    G.plane(c, cx + r * 0.5, cy - r * 0.5, r * 0.25)


def sc_tutorial(c, cx, cy, r):
    c.rectangle(cx - r, cy + r * 0.3, 2 * r, r); c.set_source_rgb(0.38, 0.4, 0.48); c.fill()
    c.set_source_rgb(1, 1, 1)
    for k in range(4):
        c.rectangle(cx - r + k * r * 0.55, cy + r * 0.55, r * 0.3, r * 0.06)
    c.fill()
    for x in (-0.5, 0.0, 0.5):
        cone(c, cx + r * x, cy + r * 0.38, r * 0.2)
    G.checker_flag(c, cx + r * 0.1, cy - r * 0.35, r * 0.4)


def cone(c, x, y, s):
    fill_stroke(c, lambda c: poly(c, [(x - s * 0.5, y), (x - s * 0.12, y - s * 1.2), (x + s * 0.12, y - s * 1.2), (x + s * 0.5, y)]), ORANGE, s * 0.12)
    c.set_source_rgb(1, 1, 1); c.rectangle(x - s * 0.3, y - s * 0.7, s * 0.6, s * 0.18); c.fill()
    fill_stroke(c, lambda c: rrect(c, x - s * 0.7, y - s * 0.05, s * 1.4, s * 0.2, s * 0.06), shade(ORANGE, 0.8), s * 0.1)


def sc_crush(c, cx, cy, r):
    c.set_source(vgrad(cy - r, cy + r, [(0, (0.95, 0.35, 0.2)), (1, (1.0, 0.8, 0.3))])); c.paint()
    rays(c, cx, cy, r * 1.2, (1, 1, 0.7), 0.6, 12)
    c.rectangle(cx - r, cy + r * 0.45, 2 * r, r); c.set_source_rgb(0.35, 0.3, 0.35); c.fill()
    fill_stroke(c, lambda c: star(c, cx, cy - r * 0.05, r * 0.7, r * 0.4, 10, 0.1), body_grad(cy - r, cy + r * 0.5, YELLOW), r * 0.05)
    G.scrap(c, cx, cy + r * 0.05, r * 0.45)


STAGES = {
    "stage_super_neo4_3": ([(0, (0.55, 0.85, 1.0)), (1, (0.9, 0.98, 1.0))], sc_tutorial),
    "stage_crush_ring": (SKY, sc_crush),
    "stage_city_harbor": (SKY, sc_harbor),
    "stage_city_downtown": ([(0, (0.55, 0.55, 0.95)), (1, (1.0, 0.75, 0.6))], sc_downtown),
    "stage_city_hills": (SKY, sc_hills),
    "stage_city_outskirts": ([(0, (0.5, 0.8, 1.0)), (1, (1.0, 0.95, 0.75))], sc_outskirts),
}


# -- stage buttons by difficulty (the button's own image; the stage picture sits on top) -------
def difficulty_button(cv, col, stars):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h * 0.46, w * 0.42
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 8, 10, 0.45)
    fill_stroke(c, lambda c: circle(c, cx, cy + r * 0.06, r), shade(col, 0.6), w * 0.03)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), body_grad(cy - r, cy + r, col), w * 0.03)
    circle(c, cx, cy, r * 0.8)
    c.set_source(vgrad(cy - r, cy + r, [(0, shade(col, 0.55)), (1, shade(col, 0.85))])); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(w * 0.018); c.stroke()
    gloss_circle(c, cx, cy, r, 0.4)
    # stars on a ribbon at the foot
    rw, rh = w * 0.62, h * 0.17
    ry = cy + r * 0.8
    fill_stroke(c, lambda c: rrect(c, cx - rw / 2, ry - rh / 2, rw, rh, rh / 2), body_grad(ry - rh / 2, ry + rh / 2, shade(col, 0.9)), w * 0.02)
    for i in range(stars):
        x = cx + (i - (stars - 1) / 2) * w * 0.17
        fill_stroke(c, lambda c: star(c, x, ry + h * 0.005, w * 0.075, w * 0.034), body_grad(ry - w * 0.07, ry + w * 0.07, GOLD), w * 0.012)


# -- rank stamps --------------------------------------------------------------------------------
def rank_stamp(cv, label, col, ring, size, grade):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy = w / 2, h * 0.45
    r = w * 0.36
    if grade <= 2:
        rays(c, cx, cy, w * 0.5, (1, 0.95, 0.6), 0.7, 14)
    # ribbon tails
    for sgn in (-1, 1):
        pts = [(cx + sgn * r * 0.55, cy + r * 0.5), (cx + sgn * r * 0.95, cy + r * 1.35), (cx + sgn * r * 0.62, cy + r * 1.22),
               (cx + sgn * r * 0.45, cy + r * 1.45), (cx + sgn * r * 0.2, cy + r * 0.65)]
        fill_stroke(c, lambda c: poly(c, pts), body_grad(cy, cy + r * 1.4, shade(col, 0.85)), w * 0.02)
    n = 16 if grade <= 2 else 12
    outer = lambda c: star(c, cx, cy, r * 1.08, r * 0.92, n, 0)
    cv.shadow(outer, 0, 6, 8, 0.45)
    fill_stroke(c, outer, body_grad(cy - r, cy + r, ring), w * 0.02)
    fill_stroke(c, lambda c: circle(c, cx, cy, r * 0.8), body_grad(cy - r, cy + r, col), w * 0.02)
    circle(c, cx, cy, r * 0.68); c.set_source_rgba(1, 1, 1, 0.6); c.set_line_width(w * 0.012); c.set_dash([w * 0.02, w * 0.015]); c.stroke(); c.set_dash([])
    from draw import text_width
    while text_width(c, label, size) > r * 1.45:
        size -= 1
    text(c, label, cx, cy + h * 0.005, size, (1, 1, 1), lw=size * 0.2, grad=[(0, (1, 1, 1)), (1, shade(ring, 1.25))])
    n_stars = {1: 3, 2: 3, 3: 2, 4: 1}[grade]
    for i in range(n_stars):
        k = i - (n_stars - 1) / 2
        x = cx + k * w * 0.13
        y = cy - r * 0.6 + abs(k) * w * 0.025
        fill_stroke(c, lambda c: star(c, x, y, w * 0.055, w * 0.024), body_grad(y - w * 0.05, y + w * 0.05, GOLD), w * 0.01)
    gloss_circle(c, cx, cy, r * 0.8, 0.3)


# -- lock, stars, passengers, fuel marks --------------------------------------------------------
def lock(cv):
    c, w, h = cv.c, cv.w, cv.h
    bw, bh = w * 0.7, h * 0.48
    bx, by = (w - bw) / 2, h * 0.42
    for lwid, col in ((w * 0.2, INK), (w * 0.11, (0.8, 0.82, 0.9))):
        c.set_line_width(lwid); c.set_source_rgb(*col)
        c.new_sub_path(); c.arc(w / 2, by, w * 0.22, math.pi, 0); c.line_to(w / 2 + w * 0.22, by + h * 0.05)
        c.move_to(w / 2 - w * 0.22, by + h * 0.05); c.line_to(w / 2 - w * 0.22, by); c.stroke()
    cv.shadow(lambda c: rrect(c, bx, by, bw, bh, w * 0.12), 0, 4, 5, 0.4)
    fill_stroke(c, lambda c: rrect(c, bx, by, bw, bh, w * 0.12), body_grad(by, by + bh, GOLD), w * 0.05)
    highlight(c, bx + w * 0.06, by + h * 0.03, bw - w * 0.12, bh * 0.35, w * 0.08, 0.5)
    fill_stroke(c, lambda c: (circle(c, w / 2, by + bh * 0.42, w * 0.08), rrect(c, w / 2 - w * 0.04, by + bh * 0.45, w * 0.08, bh * 0.32, w * 0.03)),
                INK, 1)


def star_icon(cv, filled=True):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h * 0.52, w * 0.46
    path = lambda c: rounded_poly(c, star_pts(cx, cy, r, r * 0.48), w * 0.05)
    if filled:
        cv.shadow(path, 0, 4, 5, 0.35)
        fill_stroke(c, path, body_grad(cy - r, cy + r, GOLD), w * 0.06)
        c.save(); path(c); c.clip()
        poly(c, [(cx, cy), (cx - r, cy - r * 1.2), (cx + r * 0.1, cy - r * 1.2)]); c.set_source_rgba(1, 1, 1, 0.35); c.fill()
        c.restore()
    else:
        fill_stroke(c, path, (0.55, 0.6, 0.75, 0.9), w * 0.06)
        c.save(); path(c); c.clip(); rrect(c, 0, cy, w, h, 0); c.set_source_rgba(*INK, 0.2); c.fill(); c.restore()


def star_pts(cx, cy, ro, ri, n=5):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def passenger(cv, on=True):
    c, w, h = cv.c, cv.w, cv.h
    s = w * 0.42
    if on:
        G.person(c, w / 2, h / 2 + h * 0.02, s, ORANGE)
    else:
        c.push_group()
        G.person(c, w / 2, h / 2 + h * 0.02, s, GREY, (0.75, 0.78, 0.85))
        c.pop_group_to_source(); c.paint_with_alpha(0.55)


def register():
    S = 128
    add("Icons/coin", S, S, coin)
    add("Icons/diamond", S, S, diamond)
    add("Icons/fuel", S, S, fuel)
    add("Icons/reward_coin", 112, 112, coin, invented=False)
    add("Icons/reward_fuel", 112, 112, fuel, invented=False)
    add("Icons/reward_coin02", 200, 200, lambda cv: reward_big(cv, "coin"), invented=False)
    add("Icons/reward_fuel02", 200, 200, lambda cv: reward_big(cv, "fuel"), invented=False)
    for name, look in CAR_LOOKS.items():
        add("Icons/" + name, 400, 240, lambda cv, look=look: car(cv, look), invented=False, fit=0.92)
    add("Icons/quest_stage", 150, 150, lambda cv: badge(cv, BLUE, G.checker_flag), invented=False)
    add("Icons/quest_upgrade", 150, 150, lambda cv: badge(cv, ORANGE, glyph_upgrade), invented=False)
    add("Icons/quest_crash", 150, 150, lambda cv: badge(cv, RED, glyph_crash), invented=False)
    for name, stars, col in (("stage_easy", 1, GREEN), ("stage_hard", 2, ORANGE), ("stage_crazy", 3, PURPLE)):
        add("Icons/" + name, 280, 300, lambda cv, col=col, stars=stars: difficulty_button(cv, col, stars), invented=False)
    for name, (sky, fn) in STAGES.items():
        add("Icons/stage/" + name, 240, 240, lambda cv, sky=sky, fn=fn: scene_disc(cv, sky, fn), invented=False)
    for name, (col, fn) in DESTS.items():
        add("Icons/stage/" + name, 200, 200, lambda cv, col=col, fn=fn: tile(cv, col, fn), invented=False)
    ranks = [("rank01_crazy", "CRAZY!", PURPLE, PINK, 52, 1), ("rank02_awesome", "AWESOME", RED, GOLD, 40, 2),
             ("rank03_A", "A", BLUE, (0.85, 0.9, 1.0), 120, 3), ("rank04_B", "B", GREEN, (0.95, 0.75, 0.45), 120, 4)]
    for name, label, col, ring, size, grade in ranks:
        add("Icons/stage/" + name, 300, 320, lambda cv, a=(label, col, ring, size, grade): rank_stamp(cv, *a), invented=False)
    add("Icons/lock", 120, 140, lock)
    add("Icons/star", 96, 96, star_icon)
    add("Icons/star_empty", 96, 96, lambda cv: star_icon(cv, False))
    add("Icons/passenger", 96, 96, passenger)
    add("Icons/passenger_off", 96, 96, lambda cv: passenger(cv, False))
