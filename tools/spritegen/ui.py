"""Menu pieces: nine-slice buttons and panels, icon buttons, toggles and sliders, bars, the top
bar, the loading screen, the stage wheel, the garage and the quest rows."""
import math

import glyphs as G
import icons as I
from atlas import add
from draw import (INK, WHITE, BLUE, GREEN, ORANGE, RED, YELLOW, PURPLE, CYAN, PINK, GREY, GOLD, NAVY, CREAM, TAXI,
                  hexc, shade, mix, rgb, rrect, circle, ellipse, poly, star, rounded_poly, fill_stroke, fill,
                  body_grad, vgrad, rgrad, highlight, gloss_circle, text)


# -- nine-slice skins ---------------------------------------------------------------------------
def button9(cv, col, lip=12, r=46):
    c, w, h = cv.c, cv.w, cv.h
    m = 6
    bw, bh = w - 2 * m, h - 2 * m - lip
    cv.shadow(lambda c: rrect(c, m, m + lip, bw, bh, r), 0, 3, 5, 0.4)
    fill_stroke(c, lambda c: rrect(c, m, m + lip, bw, bh, r), shade(col, 0.62), 5)
    fill_stroke(c, lambda c: rrect(c, m, m, bw, bh, r), vgrad(m, m + bh, [(0, shade(col, 1.4)), (0.5, rgb(col)), (1, shade(col, 0.85))]), 5)
    rrect(c, m + 7, m + 7, bw - 14, bh - 14, r - 7); c.set_source_rgba(1, 1, 1, 0.25); c.set_line_width(3); c.stroke()
    highlight(c, m + 14, m + 8, bw - 28, bh * 0.38, r * 0.7, 0.55)


def panel9(cv, body, rim, r=50, inner=True):
    c, w, h = cv.c, cv.w, cv.h
    m = 12
    bw, bh = w - 2 * m, h - 2 * m - 6
    cv.shadow(lambda c: rrect(c, m, m, bw, bh, r), 0, 8, 8, 0.45)
    fill_stroke(c, lambda c: rrect(c, m, m + 6, bw, bh, r), shade(rim, 0.6), 6)
    fill_stroke(c, lambda c: rrect(c, m, m, bw, bh, r), vgrad(m, m + bh, [(0, shade(rim, 1.3)), (1, shade(rim, 0.9))]), 6)
    if inner:
        k = 14
        rrect(c, m + k, m + k, bw - 2 * k, bh - 2 * k, r - k)
        c.set_source(vgrad(m, m + bh, [(0, shade(body, 1.05)), (1, shade(body, 0.95))])); c.fill_preserve()
        c.set_source_rgba(*shade(rim, 0.55), 1); c.set_line_width(3); c.stroke()
    highlight(c, m + 16, m + 4, bw - 32, 14, 7, 0.5)


def inset9(cv, col, alpha=1.0, r=30):
    c, w, h = cv.c, cv.w, cv.h
    m = 4
    rrect(c, m, m, w - 2 * m, h - 2 * m, r)
    c.set_source_rgba(*rgb(col), alpha); c.fill()
    c.save(); rrect(c, m, m, w - 2 * m, h - 2 * m, r); c.clip()
    rrect(c, m - 20, m - 20 + 8, w - 2 * m + 40, h - 2 * m + 40, r + 20)
    rrect(c, m, m + 6, w - 2 * m, h - 2 * m, r)
    c.set_fill_rule(1); c.set_source_rgba(*INK, 0.25 * alpha); c.fill(); c.set_fill_rule(0)
    c.restore()
    rrect(c, m, m, w - 2 * m, h - 2 * m, r); c.set_source_rgba(*shade(col, 0.6), alpha); c.set_line_width(3); c.stroke()


def dark9(cv, alpha=0.62, r=40):
    c, w, h = cv.c, cv.w, cv.h
    m = 3
    rrect(c, m, m, w - 2 * m, h - 2 * m, r)
    c.set_source(vgrad(0, h, [(0, (0.12, 0.16, 0.34, alpha)), (1, (0.05, 0.07, 0.18, alpha + 0.1))])); c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.35); c.set_line_width(3); c.stroke()


def pill9(cv, col, alpha=1.0):
    c, w, h = cv.c, cv.w, cv.h
    r = h / 2 - 3
    rrect(c, 3, 3, w - 6, h - 6, r)
    c.set_source(vgrad(0, h, [(0, shade(col, 0.8) + (alpha,)), (1, shade(col, 1.1) + (alpha,))])); c.fill_preserve()
    c.set_source_rgba(*INK, 1); c.set_line_width(4); c.stroke()
    rrect(c, 8, h * 0.55, w - 16, h * 0.3, h * 0.15); c.set_source_rgba(1, 1, 1, 0.12); c.fill()


def header9(cv, col):
    c, w, h = cv.c, cv.w, cv.h
    # ribbon: folded tails at both ends, a band in the middle
    for sgn in (-1, 1):
        x0 = 6 if sgn < 0 else w - 6
        pts = [(x0, h * 0.3), (x0 + sgn * -70, h * 0.3), (x0 + sgn * -70, h * 0.85), (x0, h * 0.85), (x0 + sgn * -22, h * 0.575)]
        fill_stroke(c, lambda c: poly(c, pts), shade(col, 0.7), 5)
    bx0, bx1 = 40, w - 40
    cv.shadow(lambda c: rrect(c, bx0, 8, bx1 - bx0, h * 0.68, 20), 0, 5, 5, 0.35)
    fill_stroke(c, lambda c: rrect(c, bx0, 8, bx1 - bx0, h * 0.68, 20), body_grad(8, 8 + h * 0.68, col), 5)
    highlight(c, bx0 + 10, 12, bx1 - bx0 - 20, h * 0.22, 10, 0.45)


def card9(cv, body=CREAM, edge=(0.85, 0.78, 0.62)):
    c, w, h = cv.c, cv.w, cv.h
    m, r = 10, 36
    cv.shadow(lambda c: rrect(c, m, m, w - 2 * m, h - 2 * m - 6, r), 0, 6, 6, 0.35)
    fill_stroke(c, lambda c: rrect(c, m, m + 6, w - 2 * m, h - 2 * m - 6, r), shade(edge, 0.8), 4)
    fill_stroke(c, lambda c: rrect(c, m, m, w - 2 * m, h - 2 * m - 6, r), vgrad(m, h - m, [(0, shade(body, 1.05)), (1, rgb(body))]), 4)
    highlight(c, m + 12, m + 4, w - 2 * m - 24, 12, 6, 0.6)


def tab9(cv, col, on):
    c, w, h = cv.c, cv.w, cv.h
    r = 36
    def p(c):
        c.move_to(6, h - 2); c.line_to(6, r + 6); c.arc(6 + r, 6 + r, r, math.pi, 1.5 * math.pi)
        c.line_to(w - 6 - r, 6); c.arc(w - 6 - r, 6 + r, r, 1.5 * math.pi, 2 * math.pi); c.line_to(w - 6, h - 2); c.close_path()
    fill_stroke(c, p, body_grad(6, h, col if on else GREY), 5)
    if on:
        highlight(c, 18, 12, w - 36, h * 0.3, 14, 0.5)
    else:
        p(c); c.set_source_rgba(*INK, 0.15); c.fill()


def bar9(cv, col=None):
    c, w, h = cv.c, cv.w, cv.h
    r = h / 2 - 2
    if col is None:
        rrect(c, 2, 2, w - 4, h - 4, r); c.set_source(vgrad(0, h, [(0, (0.1, 0.12, 0.25, 0.9)), (1, (0.2, 0.24, 0.4, 0.9))])); c.fill_preserve()
        c.set_source_rgb(*INK); c.set_line_width(4); c.stroke()
        return
    rrect(c, 4, 4, w - 8, h - 8, r - 2)
    c.set_source(vgrad(4, h - 4, [(0, shade(col, 1.45)), (0.5, rgb(col)), (1, shade(col, 0.75))])); c.fill()
    rrect(c, 10, 7, w - 20, (h - 8) * 0.32, (h - 8) * 0.16); c.set_source_rgba(1, 1, 1, 0.5); c.fill()


def white9(cv):
    cv.c.set_source_rgb(1, 1, 1); cv.c.paint()


def round9(cv):
    circle(cv.c, cv.w / 2, cv.h / 2, cv.w / 2 - 0.5); cv.c.set_source_rgb(1, 1, 1); cv.c.fill()


# -- round icon buttons -------------------------------------------------------------------------
def round_button(cv, col, glyph=None, gs=0.34):
    c, w, h = cv.c, cv.w, cv.h
    lip = h * 0.06
    cx, r = w / 2, w * 0.44
    cy = r + w * 0.05
    cv.shadow(lambda c: circle(c, cx, cy + lip, r), 0, 3, 5, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy + lip, r), shade(col, 0.6), w * 0.035)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), body_grad(cy - r, cy + r, col), w * 0.035)
    circle(c, cx, cy, r * 0.86); c.set_source_rgba(1, 1, 1, 0.25); c.set_line_width(w * 0.02); c.stroke()
    gloss_circle(c, cx, cy, r * 0.92, 0.5)
    if glyph:
        glyph(c, cx, cy, w * gs)


def icon(cv, glyph, k=0.38):
    cv.shadow(lambda c: circle(c, cv.w / 2, cv.h / 2, cv.w * 0.35), 0, 3, 5, 0.0)
    glyph(cv.c, cv.w / 2, cv.h / 2, cv.w * k)


def sound_off_mark(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.4
    for lw, col in ((w * 0.17, INK), (w * 0.1, RED)):
        c.set_line_width(lw); c.set_source_rgb(*rgb(col))
        circle(c, cx, cy, r); c.stroke()
        c.move_to(cx - r * 0.7, cy - r * 0.7); c.line_to(cx + r * 0.7, cy + r * 0.7); c.stroke()


# -- toggles, sliders, checkbox -----------------------------------------------------------------
def toggle(cv, on):
    c, w, h = cv.c, cv.w, cv.h
    r = h / 2 - 6
    col = GREEN if on else GREY
    fill_stroke(c, lambda c: rrect(c, 6, 8, w - 12, h - 14, r), shade(col, 0.6), 5)
    fill_stroke(c, lambda c: rrect(c, 6, 4, w - 12, h - 14, r), vgrad(4, h, [(0, shade(col, 0.8)), (1, shade(col, 1.2))]), 5)
    kx = w - 6 - r if on else 6 + r
    knob(cv, kx, 4 + (h - 14) / 2, r - 4)
    if on:
        G.checkmark(c, w * 0.3, h * 0.45, h * 0.22)
    else:
        G.xmark(c, w * 0.7, h * 0.45, h * 0.16, (0.9, 0.92, 0.96))


def knob(cv, cx, cy, r):
    c = cv.c
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 3, 4, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), vgrad(cy - r, cy + r, [(0, (1, 1, 1)), (1, (0.8, 0.84, 0.92))]), 5)
    gloss_circle(c, cx, cy, r * 0.9, 0.6)


def checkbox(cv):
    c, w, h = cv.c, cv.w, cv.h
    fill_stroke(c, lambda c: rrect(c, 8, 12, w - 16, h - 20, 20), shade(BLUE, 0.6), 5)
    fill_stroke(c, lambda c: rrect(c, 8, 6, w - 16, h - 20, 20), vgrad(6, h, [(0, (0.85, 0.9, 1.0)), (1, (1, 1, 1))]), 5)


# -- top bar ------------------------------------------------------------------------------------
def top_bar(cv):
    c, w, h = cv.c, cv.w, cv.h
    cv.shadow(lambda c: rrect(c, -40, -40, w + 80, h - 20 + 40, 40), 0, 8, 8, 0.5)
    rrect(c, -40, -40, w + 80, h - 24 + 40, 44)
    c.set_source(vgrad(0, h, [(0, (0.22, 0.48, 0.95)), (1, (0.12, 0.26, 0.66))])); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(6); c.stroke()
    rrect(c, -40, h - 44, w + 80, 12, 6); c.set_source_rgba(*TAXI, 1); c.fill()
    c.save(); rrect(c, -40, -40, w + 80, h - 24 + 40, 44); c.clip()
    c.set_source_rgba(1, 1, 1, 0.07)
    for k in range(-4, 12):
        poly(c, [(k * 40, 0), (k * 40 + 20, 0), (k * 40 + 20 - 120, h), (k * 40 - 120, h)])
    c.fill(); c.restore()


def fuel_mark(cv, on):
    c, w, h = cv.c, cv.w, cv.h
    col = GREEN if on else (0.3, 0.34, 0.5)
    fill_stroke(c, lambda c: rrect(c, 5, 5, w - 10, h - 10, 12), body_grad(5, h - 5, col), 4)
    if on:
        highlight(c, 10, 9, w - 20, (h - 10) * 0.35, 6, 0.6)
        G.bolt(c, w / 2, h / 2, h * 0.25, YELLOW)


def avatar(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.44
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 4, 5, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), body_grad(cy - r, cy + r, GOLD), 5)
    circle(c, cx, cy, r * 0.8); c.set_source(vgrad(cy - r, cy + r, [(0, (0.6, 0.85, 1.0)), (1, (0.3, 0.55, 0.95))])); c.fill()
    c.save(); circle(c, cx, cy, r * 0.8); c.clip()
    G.person(c, cx, cy + r * 0.3, r * 0.62, ORANGE)
    # taxi cap
    fill_stroke(c, lambda c: (c.new_sub_path(), c.arc(cx, cy - r * 0.1, r * 0.3, math.pi, 0), c.close_path()), TAXI, 4)
    fill_stroke(c, lambda c: rrect(c, cx - r * 0.05, cy - r * 0.15, r * 0.5, r * 0.1, r * 0.04), shade(TAXI, 0.7), 3)
    c.restore()
    circle(c, cx, cy, r * 0.8); c.set_source_rgb(*INK); c.set_line_width(4); c.stroke()
    gloss_circle(c, cx, cy, r * 0.8, 0.3)


def nav_button(cv, col, glyph, frame):
    """A bottom tab of the top bar; frames 0..3 bob the icon and sweep a shine across it."""
    c, w, h = cv.c, cv.w, cv.h
    m, lip = 10, 16
    bw, bh = w - 2 * m, h - 2 * m - lip
    r = 56
    cv.shadow(lambda c: rrect(c, m, m + lip, bw, bh, r), 0, 4, 6, 0.45)
    fill_stroke(c, lambda c: rrect(c, m, m + lip, bw, bh, r), shade(col, 0.6), 6)
    fill_stroke(c, lambda c: rrect(c, m, m, bw, bh, r), vgrad(m, m + bh, [(0, shade(col, 1.4)), (0.5, rgb(col)), (1, shade(col, 0.82))]), 6)
    rrect(c, m + 10, m + 10, bw - 20, bh - 20, r - 10); c.set_source_rgba(1, 1, 1, 0.25); c.set_line_width(4); c.stroke()
    bob = [0, -6, -10, -6][frame]
    sc = [1.0, 1.04, 1.08, 1.04][frame]
    glyph(c, w / 2, m + bh / 2 + bob, w * 0.26 * sc)
    highlight(c, m + 16, m + 8, bw - 32, bh * 0.35, r * 0.6, 0.45)
    # the moving shine
    c.save(); rrect(c, m, m, bw, bh, r); c.clip()
    x = -w * 0.3 + frame * w * 0.45
    poly(c, [(x, h), (x + w * 0.18, h), (x + w * 0.48, 0), (x + w * 0.3, 0)])
    c.set_source_rgba(1, 1, 1, 0.28 if frame else 0.0); c.fill()
    c.restore()


def glyph_stage(c, cx, cy, s):
    G.pin(c, cx, cy, s * 0.95, RED)


def glyph_quest(c, cx, cy, s):
    G.scroll_list(c, cx, cy, s * 0.95)


def glyph_garage(c, cx, cy, s):
    G.wrench(c, cx, cy, s * 1.05)


# -- loading ------------------------------------------------------------------------------------
def logo(cv):
    c, w, h = cv.c, cv.w, cv.h
    # a yellow shield with chequers, the title over it and a speed swoosh
    cx, cy = w / 2, h * 0.5
    sh = lambda c: rrect(c, w * 0.06, h * 0.12, w * 0.88, h * 0.72, h * 0.2)
    cv.shadow(sh, 0, 10, 12, 0.5)
    fill_stroke(c, sh, vgrad(h * 0.1, h * 0.84, [(0, (0.25, 0.55, 1.0)), (1, (0.1, 0.25, 0.7))]), 10)
    c.save(); sh(c); c.clip()
    sq = h * 0.075
    for i in range(int(w / sq) + 2):
        for j in range(2):
            if (i + j) % 2 == 0:
                c.rectangle(i * sq, h * 0.84 - (j + 1) * sq, sq, sq)
    c.set_source_rgba(1, 1, 1, 0.22); c.fill()
    I.rays(c, cx, h * 0.1, w * 0.7, (1, 1, 1), 0.25, 16)
    c.restore()
    text(c, "FARE", cx, h * 0.3, h * 0.3, TAXI, lw=h * 0.05, slant=True, grad=[(0, (1, 0.97, 0.6)), (1, (1, 0.68, 0.05))])
    text(c, "RUSH", cx + w * 0.03, h * 0.62, h * 0.38, (1, 1, 1), lw=h * 0.06, slant=True, grad=[(0, (1, 1, 1)), (1, (0.75, 0.9, 1.0))])
    c.set_source_rgb(*INK); c.set_line_width(h * 0.035)
    for k, y in enumerate((0.5, 0.62, 0.74)):
        c.move_to(w * 0.03, h * y); c.line_to(w * (0.16 - k * 0.03), h * y); c.stroke()
    c.set_source_rgba(*TAXI, 1); c.set_line_width(h * 0.018)
    for k, y in enumerate((0.5, 0.62, 0.74)):
        c.move_to(w * 0.03, h * y); c.line_to(w * (0.16 - k * 0.03), h * y); c.stroke()


def spinner(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.38
    for lw, col in ((w * 0.16, INK), (w * 0.1, (1, 1, 1))):
        c.set_line_width(lw); c.set_source_rgb(*rgb(col))
        c.new_sub_path(); c.arc(cx, cy, r, 0, math.pi * 1.5); c.stroke()
    c.set_line_width(w * 0.1)
    c.set_source_rgb(*rgb(TAXI)); c.new_sub_path(); c.arc(cx, cy, r, math.pi * 1.0, math.pi * 1.5); c.stroke()
    circle(c, cx + r, cy, w * 0.07); c.set_source_rgb(*rgb(TAXI)); c.fill()


def light_rays(cv):
    c, w, h = cv.c, cv.w, cv.h
    I.rays(c, w / 2, h / 2, w / 2, (1, 0.97, 0.75), 0.85, 16)
    circle(c, w / 2, h / 2, w * 0.3)
    c.set_source(rgrad(w / 2, h / 2, 0, w * 0.3, [(0, (1, 1, 0.9, 0.9)), (1, (1, 1, 0.8, 0.0))])); c.fill()


def glow(cv):
    c, w, h = cv.c, cv.w, cv.h
    circle(c, w / 2, h / 2, w / 2)
    c.set_source(rgrad(w / 2, h / 2, 0, w / 2, [(0, (1, 1, 1, 1)), (0.4, (1, 1, 1, 0.5)), (1, (1, 1, 1, 0))])); c.fill()


def soft_shadow(cv):
    w, h = cv.w, cv.h
    cv.shadow(lambda c: ellipse(c, w / 2, h / 2, w * 0.38, h * 0.26), 0, 0, h * 0.2, 0.6)


def bg_tile(cv):
    """Seamless 256 x 256: soft diagonal bands and dots, for the scrolling menu backdrop."""
    c, w, h = cv.c, cv.w, cv.h
    c.set_source_rgb(0.36, 0.62, 0.98); c.paint()
    c.set_source_rgba(1, 1, 1, 0.08)
    for k in range(-6, 6):
        x = k * 64
        poly(c, [(x, 0), (x + 32, 0), (x + 32 + h, h), (x + h, h)])
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.12)
    for j in range(4):
        for i in range(4):
            for dx in (-w, 0, w):
                for dy in (-h, 0, h):
                    circle(c, i * 64 + 32 * (j % 2) + dx, j * 64 + 16 + dy, 6)
    c.fill()


def bg_sky(cv):
    cv.c.set_source(vgrad(0, cv.h, [(0, (0.30, 0.60, 1.0)), (0.6, (0.55, 0.80, 1.0)), (1, (0.85, 0.95, 1.0))])); cv.c.paint()


def divider(cv):
    c, w, h = cv.c, cv.w, cv.h
    rrect(c, 2, h / 2 - 3, w - 4, 6, 3); c.set_source_rgba(*INK, 0.25); c.fill()
    rrect(c, 2, h / 2 + 1, w - 4, 3, 1.5); c.set_source_rgba(1, 1, 1, 0.6); c.fill()


def badge_dot(cv):
    c, w, h = cv.c, cv.w, cv.h
    fill_stroke(c, lambda c: circle(c, w / 2, h / 2, w * 0.42), body_grad(0, h, RED), 4)
    text(c, "!", w / 2, h / 2, h * 0.6, (1, 1, 1), lw=h * 0.08, shadow=False)


# -- stage select -------------------------------------------------------------------------------
def wheel(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.47
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 10, 12, 0.4)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), vgrad(0, h, [(0, (0.4, 0.7, 1.0)), (1, (0.2, 0.42, 0.9))]), 8)
    for k in range(10):
        c.move_to(cx, cy); c.arc(cx, cy, r * 0.92, k * math.pi / 5, k * math.pi / 5 + math.pi / 10); c.close_path()
    c.set_source_rgba(1, 1, 1, 0.12); c.fill()
    circle(c, cx, cy, r * 0.92); c.set_source_rgba(1, 1, 1, 0.5); c.set_line_width(6); c.set_dash([18, 14]); c.stroke(); c.set_dash([])
    circle(c, cx, cy, r * 0.6); c.set_source_rgba(1, 1, 1, 0.25); c.set_line_width(4); c.stroke()
    for k in range(20):
        a = k * math.pi / 10
        circle(c, cx + r * 0.97 * math.cos(a), cy + r * 0.97 * math.sin(a), 7)
        c.set_source_rgb(*rgb(TAXI)); c.fill_preserve(); c.set_source_rgb(*INK); c.set_line_width(2.5); c.stroke()
    fill_stroke(c, lambda c: circle(c, cx, cy, r * 0.18), body_grad(cy - r * 0.2, cy + r * 0.2, GOLD), 6)


def globe(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.45
    cv.glow(lambda c: circle(c, cx, cy, r), (0.7, 0.9, 1.0), 14, 0.9)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), rgrad(cx, cy, 0, r, [(0, (0.35, 0.75, 1.0)), (1, (0.12, 0.45, 0.9))], cx - r * 0.3, cy - r * 0.3), 8)
    c.save(); circle(c, cx, cy, r); c.clip()
    lands = [(-0.45, -0.35, 0.38, 0.25, 0.3), (0.35, -0.1, 0.35, 0.45, -0.4), (-0.25, 0.45, 0.45, 0.2, 0.2), (0.55, 0.55, 0.2, 0.15, 0)]
    for (x, y, rx, ry, rot) in lands:
        c.save(); c.translate(cx + r * x, cy + r * y); c.rotate(rot)
        rounded_blob(c, r * rx, r * ry)
        c.set_source(vgrad(-r * ry, r * ry, [(0, (0.55, 0.9, 0.35)), (1, (0.3, 0.7, 0.25))])); c.fill_preserve()
        c.set_source_rgba(*INK, 0.6); c.set_line_width(4); c.stroke()
        c.restore()
    c.restore()
    gloss_circle(c, cx, cy, r * 0.95, 0.4)
    circle(c, cx, cy, r); c.set_source_rgb(*INK); c.set_line_width(8); c.stroke()


def rounded_blob(c, rx, ry):
    pts = []
    for k in range(9):
        a = k * 2 * math.pi / 9
        f = 1 + 0.18 * math.sin(3 * a + 1) + 0.1 * math.cos(5 * a)
        pts.append((rx * f * math.cos(a), ry * f * math.sin(a)))
    rounded_poly(c, pts, min(rx, ry) * 0.6)


def cloud(cv, variant):
    c, w, h = cv.c, cv.w, cv.h
    puffs = [(0.25, 0.62, 0.2), (0.45, 0.45, 0.28), (0.68, 0.5, 0.24), (0.82, 0.66, 0.16), (0.5, 0.7, 0.22)]
    if variant:
        puffs = [(0.22, 0.62, 0.18), (0.42, 0.48, 0.24), (0.62, 0.42, 0.3), (0.8, 0.62, 0.18)]
    def p(c):
        for x, y, r in puffs:
            circle(c, w * x, h * y, w * r * 0.5 * 1.4)
    cv.shadow(p, 0, 6, 6, 0.2)
    p(c); c.set_source_rgb(*INK); c.set_line_width(10); c.stroke()
    p(c); c.set_source(vgrad(0, h, [(0, (1, 1, 1)), (1, (0.84, 0.9, 1.0))])); c.fill()


def mission_button(cv, col, crush):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h * 0.46, w * 0.42
    if crush:
        for k in range(7):
            a = -math.pi / 2 + (k - 3) * 0.38
            fl = lambda c, a=a: flame_path(c, cx + r * 0.92 * math.cos(a), cy + r * 0.92 * math.sin(a), r * 0.32, a + math.pi / 2)
            fill_stroke(c, fl, vgrad(cy - r * 1.3, cy, [(0, (1, 0.9, 0.3)), (1, (1, 0.35, 0.1))]), 4)
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 8, 10, 0.45)
    fill_stroke(c, lambda c: circle(c, cx, cy + r * 0.06, r), shade(col, 0.6), 6)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), body_grad(cy - r, cy + r, col), 6)
    circle(c, cx, cy, r * 0.8)
    inner = [(0, (1.0, 0.62, 0.1)), (1, (1.0, 0.85, 0.3))] if not crush else [(0, shade(col, 0.6)), (1, shade(col, 0.9))]
    c.set_source(vgrad(cy - r, cy + r, inner)); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(4); c.stroke()
    c.save(); circle(c, cx, cy, r * 0.8); c.clip()
    if crush:
        I.rays(c, cx, cy, r, (1, 0.9, 0.5), 0.45, 12)
    else:
        sq = r * 0.16
        for i in range(14):
            for j in range(2):
                if (i + j) % 2 == 0:
                    c.rectangle(cx - r + i * sq, cy + r * 0.45 + j * sq, sq, sq)
        c.set_source_rgba(*INK, 0.35); c.fill()
    c.restore()
    gloss_circle(c, cx, cy, r, 0.4)
    rw, rh = w * 0.7, h * 0.16
    ry = cy + r * 0.82
    fill_stroke(c, lambda c: rrect(c, cx - rw / 2, ry - rh / 2, rw, rh, rh / 2), body_grad(ry - rh / 2, ry + rh / 2, RED if not crush else NAVY), 5)
    if crush:
        G.bolt(c, cx, ry, rh * 0.42, YELLOW)
    else:
        fill_stroke(c, lambda c: star(c, cx, ry, rh * 0.42, rh * 0.19), body_grad(ry - rh / 2, ry + rh / 2, GOLD), 3)


def flame_path(c, x, y, s, rot):
    c.save(); c.translate(x, y); c.rotate(rot)
    c.move_to(0, -s * 1.2)
    c.curve_to(s * 0.5, -s * 0.5, s * 0.6, 0, s * 0.45, s * 0.35)
    c.curve_to(s * 0.2, s * 0.7, -s * 0.2, s * 0.7, -s * 0.45, s * 0.35)
    c.curve_to(-s * 0.6, 0, -s * 0.3, -s * 0.4, 0, -s * 1.2)
    c.close_path()
    c.restore()


def cost_mark(cv, on):
    c, w, h = cv.c, cv.w, cv.h
    col = GREEN if on else (0.55, 0.6, 0.72)
    def drop(c):
        c.move_to(w / 2, h * 0.1)
        c.curve_to(w * 0.62, h * 0.3, w * 0.85, h * 0.5, w * 0.85, h * 0.64)
        c.arc(w / 2, h * 0.64, w * 0.35, 0, math.pi)
        c.curve_to(w * 0.15, h * 0.5, w * 0.38, h * 0.3, w / 2, h * 0.1)
        c.close_path()
    fill_stroke(c, drop, body_grad(h * 0.1, h * 0.95, col), w * 0.06)
    if on:
        ellipse(c, w * 0.38, h * 0.6, w * 0.08, h * 0.13); c.set_source_rgba(1, 1, 1, 0.6); c.fill()


# -- garage -------------------------------------------------------------------------------------
def select_frame(cv):
    c, w, h = cv.c, cv.w, cv.h
    m, r = 14, 44
    cv.glow(lambda c: (rrect(c, m, m, w - 2 * m, h - 2 * m, r), rrect(c, m + 14, m + 14, w - 2 * m - 28, h - 2 * m - 28, r - 14)),
            (1, 0.85, 0.2), 8, 1.0)
    c.set_fill_rule(1)
    rrect(c, m, m, w - 2 * m, h - 2 * m, r); rrect(c, m + 14, m + 14, w - 2 * m - 28, h - 2 * m - 28, r - 14)
    c.set_source(vgrad(0, h, [(0, (1, 0.95, 0.5)), (1, (1, 0.7, 0.1))])); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(4); c.stroke(); c.set_fill_rule(0)


def stand(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx = w / 2
    cv.shadow(lambda c: ellipse(c, cx, h * 0.55, w * 0.46, h * 0.32), 0, 10, 10, 0.45)
    fill_stroke(c, lambda c: ellipse(c, cx, h * 0.6, w * 0.46, h * 0.32), (0.25, 0.3, 0.5), 6)
    fill_stroke(c, lambda c: ellipse(c, cx, h * 0.5, w * 0.46, h * 0.32), vgrad(0, h, [(0, (0.7, 0.8, 1.0)), (1, (0.35, 0.45, 0.8))]), 6)
    ellipse(c, cx, h * 0.5, w * 0.36, h * 0.24); c.set_source_rgba(1, 1, 1, 0.35); c.set_line_width(5); c.set_dash([20, 12]); c.stroke(); c.set_dash([])
    ellipse(c, cx, h * 0.5, w * 0.3, h * 0.18); c.set_source(rgrad(cx, h * 0.5, 0, w * 0.3, [(0, (1, 1, 1, 0.5)), (1, (1, 1, 1, 0))])); c.fill()


def stat_icon(cv, kind):
    c, w, h = cv.c, cv.w, cv.h
    col = {"speed": RED, "boost": CYAN, "accel": GREEN}[kind]
    fill_stroke(c, lambda c: circle(c, w / 2, h / 2, w * 0.42), body_grad(0, h, col), w * 0.05)
    gloss_circle(c, w / 2, h / 2, w * 0.4, 0.4)
    s = w * 0.26
    if kind == "speed":
        c.set_source_rgb(1, 1, 1); c.set_line_width(w * 0.07)
        c.new_sub_path(); c.arc(w / 2, h * 0.58, s, math.pi * 1.05, math.pi * 1.95); c.stroke()
        c.set_source_rgb(*INK); c.set_line_width(w * 0.07); c.move_to(w / 2, h * 0.58); c.line_to(w * 0.68, h * 0.36); c.stroke()
    elif kind == "boost":
        G.bolt(c, w / 2, h / 2, s, WHITE)
    else:
        G.arrow_shape(c, w / 2, h / 2, s, "up", WHITE)


# -- quests -------------------------------------------------------------------------------------
def collected(cv):
    c, w, h = cv.c, cv.w, cv.h
    c.save(); c.translate(w / 2, h / 2); c.rotate(-0.2); c.translate(-w / 2, -h / 2)
    fill_stroke(c, lambda c: star(c, w / 2, h / 2, w * 0.46, w * 0.4, 18, 0), body_grad(0, h, GREEN), 5)
    circle(c, w / 2, h / 2, w * 0.33); c.set_source_rgba(1, 1, 1, 0.7); c.set_line_width(4); c.stroke()
    G.checkmark(c, w / 2, h / 2, w * 0.28)
    c.restore()


def icon_frame(cv):
    c, w, h = cv.c, cv.w, cv.h
    inset9(cv, (0.86, 0.9, 1.0), 1.0, w * 0.3)


def register():
    add("UI/btn_green", 160, 150, lambda cv: button9(cv, GREEN), border=(56, 64, 56, 56))
    add("UI/btn_blue", 160, 150, lambda cv: button9(cv, BLUE), border=(56, 64, 56, 56))
    add("UI/btn_orange", 160, 150, lambda cv: button9(cv, ORANGE), border=(56, 64, 56, 56))
    add("UI/btn_red", 160, 150, lambda cv: button9(cv, RED), border=(56, 64, 56, 56))
    add("UI/btn_purple", 160, 150, lambda cv: button9(cv, PURPLE), border=(56, 64, 56, 56))
    add("UI/btn_disabled", 160, 150, lambda cv: button9(cv, GREY), border=(56, 64, 56, 56))
    add("UI/panel", 220, 220, lambda cv: panel9(cv, CREAM, BLUE), border=(80, 86, 80, 80))
    add("UI/panel_orange", 220, 220, lambda cv: panel9(cv, CREAM, ORANGE), border=(80, 86, 80, 80))
    add("UI/panel_blue", 220, 220, lambda cv: panel9(cv, (0.78, 0.9, 1.0), NAVY), border=(80, 86, 80, 80))
    add("UI/panel_inner", 120, 120, lambda cv: inset9(cv, (0.88, 0.92, 1.0)), border=(40, 40, 40, 40))
    add("UI/panel_dark", 120, 120, dark9, border=(44, 44, 44, 44))
    add("UI/header", 320, 130, lambda cv: header9(cv, RED), border=(100, 50, 100, 40))
    add("UI/header_blue", 320, 130, lambda cv: header9(cv, BLUE), border=(100, 50, 100, 40))
    add("UI/pill", 128, 72, lambda cv: pill9(cv, NAVY, 0.9), border=(36, 36, 36, 36))
    add("UI/list_cell", 180, 180, card9, border=(64, 70, 64, 64))
    add("UI/list_cell_done", 180, 180, lambda cv: card9(cv, (0.86, 0.97, 0.82), (0.55, 0.8, 0.5)), border=(64, 70, 64, 64))
    add("UI/tab_on", 220, 120, lambda cv: tab9(cv, ORANGE, True), border=(60, 20, 60, 56))
    add("UI/tab_off", 220, 120, lambda cv: tab9(cv, ORANGE, False), border=(60, 20, 60, 56))
    add("UI/bar_bg", 400, 44, bar9, border=(22, 22, 22, 22))
    add("UI/bar_fill_green", 400, 44, lambda cv: bar9(cv, GREEN), border=(22, 22, 22, 22))
    add("UI/bar_fill_yellow", 400, 44, lambda cv: bar9(cv, YELLOW), border=(22, 22, 22, 22))
    add("UI/bar_fill_blue", 400, 44, lambda cv: bar9(cv, CYAN), border=(22, 22, 22, 22))
    add("UI/white", 8, 8, white9, border=(3, 3, 3, 3))
    add("UI/round", 64, 64, round9, border=(31, 31, 31, 31))
    add("UI/glow", 192, 192, glow)
    add("UI/light_rays", 512, 512, light_rays)
    add("UI/shadow", 160, 48, soft_shadow)
    add("UI/bg_tile", 256, 256, bg_tile)
    add("UI/bg_sky", 32, 512, bg_sky)
    add("UI/divider", 240, 14, divider, border=(20, 0, 20, 0))
    add("UI/badge_dot", 56, 56, badge_dot)
    for col_name, col in (("blue", BLUE), ("green", GREEN), ("red", RED), ("orange", ORANGE), ("yellow", YELLOW)):
        add("UI/btn_round_" + col_name, 140, 150, lambda cv, col=col: round_button(cv, col))
    add("UI/btn_close", 110, 118, lambda cv: round_button(cv, RED, lambda c, x, y, s: G.xmark(c, x, y, s * 0.9)))
    add("UI/btn_back", 130, 140, lambda cv: round_button(cv, BLUE, lambda c, x, y, s: G.chevron(c, x - s * 0.1, y, s, "left")))
    add("UI/btn_settings", 130, 140, lambda cv: round_button(cv, BLUE, lambda c, x, y, s: G.gear(c, x, y, s)))
    add("UI/btn_sound", 150, 160, lambda cv: round_button(cv, GREEN, lambda c, x, y, s: G.speaker(c, x, y, s * 0.9)))
    add("UI/btn_home", 150, 160, lambda cv: round_button(cv, ORANGE, lambda c, x, y, s: G.house(c, x, y, s)))
    add("UI/btn_restart", 150, 160, lambda cv: round_button(cv, BLUE, lambda c, x, y, s: G.restart_arrow(c, x, y, s)))
    add("UI/btn_resume", 150, 160, lambda cv: round_button(cv, GREEN, lambda c, x, y, s: G.play_tri(c, x + s * 0.1, y, s)))
    add("UI/sound_off_mark", 150, 150, sound_off_mark)
    add("UI/arrow_left", 120, 130, lambda cv: round_button(cv, YELLOW, lambda c, x, y, s: G.chevron(c, x - s * 0.1, y, s, "left")))
    add("UI/arrow_right", 120, 130, lambda cv: round_button(cv, YELLOW, lambda c, x, y, s: G.chevron(c, x + s * 0.1, y, s, "right")))
    glyph_icons = {
        "gear": lambda c, x, y, s: G.gear(c, x, y, s), "home": G.house, "restart": G.restart_arrow,
        "play": lambda c, x, y, s: G.play_tri(c, x + s * 0.1, y, s), "pause": G.pause_bars,
        "sound": lambda c, x, y, s: G.speaker(c, x, y, s), "sound_off": lambda c, x, y, s: G.speaker(c, x, y, s, False),
        "back": lambda c, x, y, s: G.chevron(c, x, y, s, "left"), "close": G.xmark, "check": G.checkmark,
        "clock": G.clock, "pin": G.pin, "quest": G.scroll_list, "garage": lambda c, x, y, s: G.wrench(c, x, y, s),
        "stage": lambda c, x, y, s: G.checker_flag(c, x, y, s),
    }
    for name, g in glyph_icons.items():
        add("UI/icon_" + name, 96, 96, lambda cv, g=g: icon(cv, g))
    add("UI/toggle_on", 180, 96, lambda cv: toggle(cv, True))
    add("UI/toggle_off", 180, 96, lambda cv: toggle(cv, False))
    add("UI/toggle_knob", 80, 84, lambda cv: knob(cv, 40, 40, 34))
    add("UI/slider_track", 300, 40, bar9, border=(20, 20, 20, 20))
    add("UI/slider_fill", 300, 40, lambda cv: bar9(cv, GREEN), border=(20, 20, 20, 20))
    add("UI/slider_knob", 80, 84, lambda cv: knob(cv, 40, 40, 34))
    add("UI/checkbox", 90, 96, checkbox)
    add("UI/checkmark", 90, 90, lambda cv: G.checkmark(cv.c, 45, 45, 34, GREEN))
    add("UI/logo", 880, 420, logo)
    add("UI/loading_bar_bg", 200, 80, bar9, border=(40, 40, 40, 40))
    add("UI/loading_bar_fill", 800, 64, lambda cv: bar9(cv, GREEN), border=(32, 32, 32, 32))
    add("UI/loading_circle", 160, 160, spinner)
    # top bar
    add("Top/bar", 256, 220, top_bar, border=(100, 80, 100, 80))
    add("Top/counter", 220, 84, lambda cv: pill9(cv, NAVY, 0.85), border=(42, 42, 42, 42))
    add("Top/fuel_on", 48, 68, lambda cv: fuel_mark(cv, True))
    add("Top/fuel_off", 48, 68, lambda cv: fuel_mark(cv, False))
    add("Top/avatar", 150, 150, avatar)
    for key, col, g in (("stage", BLUE, glyph_stage), ("quest", ORANGE, glyph_quest), ("garage", GREEN, glyph_garage)):
        for f in range(4):
            add(f"Top/btn_{key}_{f}", 260, 250, lambda cv, col=col, g=g, f=f: nav_button(cv, col, g, f))
    # stage select
    add("Stage/wheel", 640, 640, wheel)
    add("Stage/globe", 480, 480, globe)
    add("Stage/cloud_0", 360, 180, lambda cv: cloud(cv, 0), fit=0.84)
    add("Stage/cloud_1", 300, 160, lambda cv: cloud(cv, 1), fit=0.84)
    add("Stage/btn_main", 320, 340, lambda cv: mission_button(cv, TAXI, False))
    add("Stage/btn_crush", 320, 340, lambda cv: mission_button(cv, RED, True), fit=0.86)
    add("Stage/cost_on", 64, 72, lambda cv: cost_mark(cv, True))
    add("Stage/cost_off", 64, 72, lambda cv: cost_mark(cv, False))
    # garage
    add("Car/cell", 220, 220, lambda cv: panel9(cv, (0.9, 0.95, 1.0), BLUE, 44), border=(70, 76, 70, 70))
    add("Car/cell_select", 220, 220, select_frame, border=(70, 70, 70, 70))
    add("Car/stand", 600, 220, stand)
    for k in ("speed", "boost", "accel"):
        add("Car/stat_" + k, 80, 80, lambda cv, k=k: stat_icon(cv, k))
    # quests
    add("Quest/collected", 150, 150, collected)
    add("Quest/icon_frame", 170, 170, icon_frame)


# -- effects and the placeholder ----------------------------------------------------------------
def sparkle(cv):
    c, w, h = cv.c, cv.w, cv.h
    cv.glow(lambda c: circle(c, w / 2, h / 2, w * 0.16), (1, 0.95, 0.6), 10, 0.9)
    star(c, w / 2, h / 2, w * 0.48, w * 0.07, 4, 0)
    c.set_source(rgrad(w / 2, h / 2, 0, w * 0.48, [(0, (1, 1, 1, 1)), (0.5, (1, 0.95, 0.6, 0.9)), (1, (1, 0.85, 0.3, 0.0))])); c.fill()
    star(c, w / 2, h / 2, w * 0.26, w * 0.05, 4, math.pi / 4)
    c.set_source_rgba(1, 1, 1, 0.8); c.fill()


def burst_ring(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy = w / 2, h / 2
    for k in range(12):
        a = k * math.pi / 6
        c.save(); c.translate(cx, cy); c.rotate(a)
        rrect(c, w * 0.28, -w * 0.025, w * 0.18, w * 0.05, w * 0.025)
        c.set_source(vgrad(-w * 0.03, w * 0.03, [(0, (1, 1, 0.8)), (1, (1, 0.75, 0.1))])); c.fill()
        c.restore()
    circle(c, cx, cy, w * 0.22); c.set_source_rgba(1, 1, 1, 0.9); c.set_line_width(w * 0.03); c.stroke()


def missing(cv):
    """Drawn in place of a sprite that cannot be found: loud on purpose."""
    c, w, h = cv.c, cv.w, cv.h
    for j in range(4):
        for i in range(4):
            c.rectangle(i * w / 4, j * h / 4, w / 4, h / 4)
            c.set_source_rgb(*((1, 0, 1) if (i + j) % 2 == 0 else (0.15, 0.0, 0.2))); c.fill()
    text(c, "?", w / 2, h / 2, h * 0.7, (1, 1, 1), lw=h * 0.08, shadow=False)


def register_extras():
    add("Fx/sparkle", 128, 128, sparkle)
    add("Fx/burst", 256, 256, burst_ring)
    add("UI/missing", 64, 64, missing)
