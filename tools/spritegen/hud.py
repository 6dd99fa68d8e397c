"""The driving HUD, the brake mini-game, the result screen's stamps and the tutorial overlay."""
import math

import glyphs as G
import icons as I
import ui as U
from atlas import add
from draw import (INK, WHITE, BLUE, GREEN, ORANGE, RED, YELLOW, PURPLE, CYAN, PINK, GREY, GOLD, NAVY, CREAM, TAXI,
                  shade, mix, rgb, rrect, circle, ellipse, poly, star, rounded_poly, fill_stroke, fill,
                  body_grad, vgrad, rgrad, highlight, gloss_circle, text)


def speed_dial(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.45
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 6, 8, 0.45)
    fill_stroke(c, lambda c: circle(c, cx, cy, r), vgrad(0, h, [(0, (0.85, 0.88, 0.96)), (1, (0.55, 0.6, 0.75))]), 6)
    circle(c, cx, cy, r * 0.86); c.set_source(rgrad(cx, cy, 0, r, [(0, (0.16, 0.2, 0.4)), (1, (0.06, 0.08, 0.2))])); c.fill()
    a0, a1 = math.radians(135), math.radians(405)
    n = 28
    for k in range(n + 1):
        a = a0 + (a1 - a0) * k / n
        t = k / n
        col = mix(rgb(GREEN), rgb(YELLOW), t * 2) if t < 0.5 else mix(rgb(YELLOW), rgb(RED), (t - 0.5) * 2)
        ro, ri = r * 0.8, r * (0.66 if k % 4 == 0 else 0.72)
        c.set_line_width(7 if k % 4 == 0 else 4); c.set_source_rgb(*col)
        c.move_to(cx + ro * math.cos(a), cy + ro * math.sin(a)); c.line_to(cx + ri * math.cos(a), cy + ri * math.sin(a)); c.stroke()
    c.set_line_width(r * 0.06)
    g = vgrad(cy - r, cy + r, [(0, rgb(RED)), (0.5, rgb(YELLOW)), (1, rgb(GREEN))])
    c.set_source(g); c.new_sub_path(); c.arc(cx, cy, r * 0.9, a0, a1); c.stroke()
    gloss_circle(c, cx, cy, r * 0.85, 0.25)


def nitro_bar(cv, fill_):
    c, w, h = cv.c, cv.w, cv.h
    r = h / 2 - 3
    if not fill_:
        fill_stroke(c, lambda c: rrect(c, 3, 3, w - 6, h - 6, r), vgrad(0, h, [(0, (0.06, 0.08, 0.2, 0.85)), (1, (0.18, 0.22, 0.42, 0.85))]), 5)
        return
    rrect(c, 8, 8, w - 16, h - 16, r - 5)
    c.set_source(vgrad(8, h - 8, [(0, (0.75, 1.0, 1.0)), (0.5, (0.1, 0.75, 1.0)), (1, (0.1, 0.35, 0.95))])); c.fill()
    c.save(); rrect(c, 8, 8, w - 16, h - 16, r - 5); c.clip()
    c.set_source_rgba(1, 1, 1, 0.25)
    for k in range(-2, int(w / 30) + 2):
        poly(c, [(k * 30, h), (k * 30 + 14, h), (k * 30 + 14 + h * 0.6, 0), (k * 30 + h * 0.6, 0)])
    c.fill()
    rrect(c, 14, 11, w - 28, (h - 16) * 0.3, 6); c.set_source_rgba(1, 1, 1, 0.55); c.fill()
    c.restore()


def boost_button(cv):
    U.round_button(cv, BLUE)
    c, w = cv.c, cv.w
    circle(c, w / 2, w * 0.49, w * 0.3); c.set_source_rgba(0.05, 0.15, 0.5, 0.35); c.fill()


def nitro_bottle(c, cx, cy, s):
    lw = s * 0.1
    c.save(); c.translate(cx, cy); c.rotate(0.5); c.translate(-cx, -cy)
    body = lambda c: rrect(c, cx - s * 0.42, cy - s * 0.6, s * 0.84, s * 1.55, s * 0.38)
    fill_stroke(c, body, vgrad(cy - s, cy + s, [(0, (0.55, 0.85, 1.0)), (0.5, (0.15, 0.5, 1.0)), (1, (0.1, 0.25, 0.75))]), lw)
    fill_stroke(c, lambda c: rrect(c, cx - s * 0.16, cy - s * 0.95, s * 0.32, s * 0.4, s * 0.08), (0.8, 0.84, 0.92), lw)
    fill_stroke(c, lambda c: rrect(c, cx - s * 0.3, cy - s * 1.05, s * 0.6, s * 0.16, s * 0.06), RED, lw * 0.8)
    rrect(c, cx - s * 0.42, cy - s * 0.05, s * 0.84, s * 0.4, 0); c.set_source_rgb(1, 1, 1); c.fill()
    c.set_source_rgb(*INK); c.set_line_width(lw * 0.8)
    rrect(c, cx - s * 0.42, cy - s * 0.05, s * 0.84, s * 0.4, 0); c.stroke()
    import cairo
    from draw import FONT
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD); c.set_font_size(s * 0.3)
    e = c.text_extents("N2O"); c.move_to(cx - e[2] / 2 - e[0], cy + s * 0.15 - e[3] / 2 - e[1]); c.show_text("N2O")
    rrect(c, cx - s * 0.3, cy - s * 0.5, s * 0.14, s * 0.4, s * 0.07); c.set_source_rgba(1, 1, 1, 0.6); c.fill()
    c.restore()


def boost_icon(cv):
    nitro_bottle(cv.c, cv.w / 2, cv.h / 2 + cv.h * 0.03, cv.w * 0.36)


def jet(cv, frame):
    """Nitro flame frames: a blue-white jet that flickers in length and width."""
    c, w, h = cv.c, cv.w, cv.h
    L = [0.86, 0.95, 0.8, 0.98, 0.88, 0.92][frame]
    W = [0.34, 0.3, 0.37, 0.31, 0.35, 0.33][frame]
    wob = [0.0, 0.03, -0.03, 0.02, -0.02, 0.01][frame]
    cx, top = w / 2, h * 0.04
    def flame(c, scale_w, scale_l):
        y0 = top + (1 - scale_l * L) * (h * 0.92)
        c.move_to(cx + w * wob, y0)
        c.curve_to(cx + w * W * scale_w * 0.8, y0 + h * 0.25, cx + w * W * scale_w, h * 0.7, cx + w * W * scale_w * 0.6, h * 0.9)
        c.curve_to(cx + w * 0.1 * scale_w, h * 0.99, cx - w * 0.1 * scale_w, h * 0.99, cx - w * W * scale_w * 0.6, h * 0.9)
        c.curve_to(cx - w * W * scale_w, h * 0.7, cx - w * W * scale_w * 0.8, y0 + h * 0.25, cx + w * wob, y0)
        c.close_path()
    cv.glow(lambda c: flame(c, 1.1, 1.0), (0.3, 0.7, 1.0), 12, 0.8)
    flame(c, 1.0, 1.0); c.set_source(vgrad(0, h, [(0, (0.2, 0.5, 1.0, 0.0)), (0.35, (0.2, 0.55, 1.0, 0.9)), (1, (0.5, 0.9, 1.0, 1))])); c.fill()
    flame(c, 0.62, 0.78); c.set_source(vgrad(0, h, [(0, (0.6, 0.9, 1.0, 0.0)), (0.5, (0.6, 0.95, 1.0, 1)), (1, (1, 1, 1, 1))])); c.fill()
    flame(c, 0.3, 0.55); c.set_source(vgrad(0, h, [(0, (1, 1, 1, 0.0)), (0.6, (1, 1, 1, 1)), (1, (1, 1, 1, 1))])); c.fill()
    for k in range(4):
        x = cx + w * 0.25 * math.sin(frame * 1.7 + k * 2.1)
        y = h * (0.2 + 0.15 * ((frame + k * 3) % 6) / 6 + k * 0.1)
        star(c, x, y, w * 0.04, w * 0.012, 4, 0); c.set_source_rgba(1, 1, 1, 0.9); c.fill()


def infinity(cv):
    c, w, h = cv.c, cv.w, cv.h
    def p(c):
        cx, cy, a = w / 2, h / 2, w * 0.3
        c.move_to(cx, cy)
        c.curve_to(cx + a * 0.4, cy - h * 0.45, cx + a * 1.3, cy - h * 0.45, cx + a * 1.3, cy)
        c.curve_to(cx + a * 1.3, cy + h * 0.45, cx + a * 0.4, cy + h * 0.45, cx, cy)
        c.curve_to(cx - a * 0.4, cy - h * 0.45, cx - a * 1.3, cy - h * 0.45, cx - a * 1.3, cy)
        c.curve_to(cx - a * 1.3, cy + h * 0.45, cx - a * 0.4, cy + h * 0.45, cx, cy)
    for lw, col in ((h * 0.3, INK), (h * 0.17, None)):
        p(c); c.set_line_width(lw)
        if col is None:
            c.set_source(vgrad(0, h, [(0, (1, 0.95, 0.5)), (1, (1, 0.65, 0.05))]))
        else:
            c.set_source_rgb(*col)
        c.stroke()


def target_frame(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h / 2, w * 0.44
    cv.shadow(lambda c: circle(c, cx, cy, r), 0, 5, 6, 0.4)
    c.set_fill_rule(1)
    circle(c, cx, cy, r); circle(c, cx, cy, r * 0.8)
    c.set_source(body_grad(cy - r, cy + r, GOLD)); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(5); c.stroke(); c.set_fill_rule(0)
    gloss_circle(c, cx, cy, r, 0.35)


def intro_slide(cv):
    c, w, h = cv.c, cv.w, cv.h
    r = 40
    cv.shadow(lambda c: rrect(c, 8, 8, w - 50, h - 22, r), 0, 6, 6, 0.4)
    pts = [(8, 8), (w - 40, 8), (w - 8, h / 2 - 4), (w - 40, h - 14), (8, h - 14)]
    fill_stroke(c, lambda c: rounded_poly(c, pts, 30), vgrad(0, h, [(0, shade(ORANGE, 1.3)), (1, shade(ORANGE, 0.85))]), 6)
    highlight(c, 22, 14, w - 90, h * 0.3, 14, 0.5)


def combo_badge(cv, label, col):
    c, w, h = cv.c, cv.w, cv.h
    c.save(); c.translate(w / 2, h / 2); c.rotate(-0.06); c.translate(-w / 2, -h / 2)
    sh = lambda c: rounded_poly(c, [(w * 0.06, h * 0.2), (w * 0.96, h * 0.1), (w * 0.92, h * 0.82), (w * 0.03, h * 0.9)], 24)
    cv.shadow(sh, 0, 6, 6, 0.45)
    fill_stroke(c, sh, body_grad(0, h, col), 6)
    c.save(); sh(c); c.clip(); I.rays(c, w * 0.5, h * 0.5, w * 0.6, (1, 1, 1), 0.3, 14); c.restore()
    highlight(c, w * 0.1, h * 0.18, w * 0.8, h * 0.22, 12, 0.45)
    size = h * 0.42
    from draw import text_width
    while text_width(c, label, size) > w * 0.78:
        size -= 2
    text(c, label, w / 2, h * 0.5, size, (1, 1, 1), lw=size * 0.2, slant=True, grad=[(0, (1, 1, 1)), (1, (1, 0.92, 0.55))])
    c.restore()


def combo_star(cv):
    c, w, h = cv.c, cv.w, cv.h
    cv.shadow(lambda c: star(c, w / 2, h / 2, w * 0.47, w * 0.34, 12, 0), 0, 5, 6, 0.4)
    fill_stroke(c, lambda c: star(c, w / 2, h / 2, w * 0.47, w * 0.34, 12, 0), body_grad(0, h, YELLOW), 6)
    circle(c, w / 2, h / 2, w * 0.3); c.set_source(body_grad(0, h, ORANGE)); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(4); c.stroke()
    gloss_circle(c, w / 2, h / 2, w * 0.3, 0.4)


def big_word(cv, word, col, rays_=True, size=0.62):
    c, w, h = cv.c, cv.w, cv.h
    if rays_:
        I.rays(c, w / 2, h / 2, min(w, h) * 0.5, (1, 0.95, 0.6), 0.55, 16)
    grad = [(0, shade(col, 1.6)), (0.5, shade(col, 1.15)), (1, shade(col, 0.8))]
    c.save()
    # thick double outline: white then ink
    from draw import FONT
    import cairo
    c.select_font_face(FONT, cairo.FONT_SLANT_OBLIQUE, cairo.FONT_WEIGHT_BOLD)
    fs = h * size
    c.set_font_size(fs)
    while c.text_extents(word)[2] > w * 0.86:
        fs -= 4; c.set_font_size(fs)
    xb, yb, tw, th = c.text_extents(word)[:4]
    x, y = w / 2 - tw / 2 - xb, h / 2 - th / 2 - yb
    cv.shadow(lambda cc: (cc.select_font_face(FONT, cairo.FONT_SLANT_OBLIQUE, cairo.FONT_WEIGHT_BOLD), cc.set_font_size(fs),
                          cc.move_to(x, y), cc.text_path(word)), 0, 10, 8, 0.5)
    c.move_to(x, y + fs * 0.06); c.text_path(word); c.set_line_width(fs * 0.2); c.set_source_rgb(*INK); c.stroke_preserve(); c.fill()
    c.move_to(x, y); c.text_path(word); c.set_line_width(fs * 0.2); c.set_source_rgb(*INK); c.stroke_preserve()
    c.set_line_width(fs * 0.09); c.set_source_rgb(1, 1, 1); c.stroke_preserve()
    c.set_source(vgrad(y + yb, y + yb + th, grad)); c.fill()
    c.move_to(x, y); c.text_path(word); c.clip()
    c.rectangle(0, y + yb, w, th * 0.4); c.set_source_rgba(1, 1, 1, 0.35); c.fill()
    c.restore()


def brake_scale(cv):
    c, w, h = cv.c, cv.w, cv.h
    cx, cy, r = w / 2, h * 0.9, w * 0.46
    a0, a1 = math.radians(-90 - 62), math.radians(-90 + 62)
    def fan(c):
        c.move_to(cx, cy); c.arc(cx, cy, r, a0 - 0.06, a1 + 0.06); c.close_path()
    cv.shadow(fan, 0, 6, 8, 0.45)
    fill_stroke(c, fan, vgrad(0, h, [(0, (0.2, 0.25, 0.48)), (1, (0.08, 0.1, 0.25))]), 6)
    zones = [(0.0, 0.3, GREEN), (0.3, 0.7, YELLOW), (0.7, 1.0, RED)]
    for t0, t1, col in zones:
        b0, b1 = a0 + (a1 - a0) * t0, a0 + (a1 - a0) * t1
        c.new_sub_path(); c.arc(cx, cy, r * 0.9, b0, b1); c.arc_negative(cx, cy, r * 0.66, b1, b0); c.close_path()
        c.set_source(body_grad(cy - r, cy, col)); c.fill_preserve(); c.set_source_rgb(*INK); c.set_line_width(4); c.stroke()
    for k in range(11):
        a = a0 + (a1 - a0) * k / 10
        ro, ri = r * 0.62, r * (0.52 if k % 5 == 0 else 0.56)
        c.set_source_rgb(1, 1, 1); c.set_line_width(6 if k % 5 == 0 else 4)
        c.move_to(cx + ro * math.cos(a), cy + ro * math.sin(a)); c.line_to(cx + ri * math.cos(a), cy + ri * math.sin(a)); c.stroke()
    highlight(c, cx - r * 0.6, cy - r * 0.95, r * 1.2, r * 0.2, r * 0.1, 0.3)


def brake_needle(cv):
    """Pointing up from the centre of the sprite, so it turns about its pivot (the middle)."""
    c, w, h = cv.c, cv.w, cv.h
    cx, cy = w / 2, h / 2
    p = lambda c: poly(c, [(cx - w * 0.22, cy), (cx, h * 0.03), (cx + w * 0.22, cy)])
    cv.shadow(p, 3, 4, 4, 0.4)
    fill_stroke(c, p, vgrad(0, cy, [(0, (1, 0.5, 0.5)), (1, shade(RED, 0.8))]), 5)
    fill_stroke(c, lambda c: circle(c, cx, cy, w * 0.4), body_grad(cy - w * 0.4, cy + w * 0.4, (0.85, 0.88, 0.95)), 5)
    circle(c, cx, cy, w * 0.14); c.set_source_rgb(*INK); c.fill()


def brake_button(cv):
    U.round_button(cv, RED)
    c, w = cv.c, cv.w
    cx, cy = w / 2, w * 0.49
    c.set_source_rgba(1, 1, 1, 0.85); c.set_line_width(w * 0.02)
    circle(c, cx, cy, w * 0.31); c.stroke()
    text(c, "BRAKE", cx, cy, w * 0.15, (1, 1, 1), lw=w * 0.03, grad=[(0, (1, 1, 1)), (1, (1, 0.85, 0.8))])


def fail_stamp(cv):
    c, w, h = cv.c, cv.w, cv.h
    c.save(); c.translate(w / 2, h / 2); c.rotate(-0.18); c.translate(-w / 2, -h / 2)
    sh = lambda c: rrect(c, w * 0.06, h * 0.22, w * 0.88, h * 0.56, 30)
    cv.shadow(sh, 0, 6, 6, 0.4)
    fill_stroke(c, sh, body_grad(h * 0.22, h * 0.78, (0.6, 0.62, 0.72)), 6)
    rrect(c, w * 0.1, h * 0.27, w * 0.8, h * 0.46, 22); c.set_source_rgba(1, 1, 1, 0.7); c.set_line_width(4); c.set_dash([14, 8]); c.stroke(); c.set_dash([])
    text(c, "FAILED", w / 2, h / 2, h * 0.26, (1, 1, 1), lw=h * 0.05, grad=[(0, (1, 0.7, 0.7)), (1, shade(RED, 0.9))])
    c.restore()


def result_icon(cv, kind):
    col, g = {
        "through": (CYAN, lambda c, x, y, s: G.arrow_shape(c, x, y, s, "right")),
        "crash": (RED, I.glyph_crash),
        "stop": (ORANGE, octagon),
        "pick": (GOLD, lambda c, x, y, s: fill_stroke(c, lambda c: star(c, x, y, s, s * 0.45), WHITE, s * 0.14)),
    }[kind]
    I.badge(cv, col, g)


def octagon(c, x, y, s):
    pts = [(x + s * math.cos(math.pi / 8 + k * math.pi / 4), y + s * math.sin(math.pi / 8 + k * math.pi / 4)) for k in range(8)]
    fill_stroke(c, lambda c: poly(c, pts), RED, s * 0.14)
    c.set_source_rgb(1, 1, 1); rrect(c, x - s * 0.55, y - s * 0.16, s * 1.1, s * 0.32, s * 0.08); c.fill()


# -- tutorial -----------------------------------------------------------------------------------
def character(cv):
    """The dispatcher who talks the player through the lessons: a cheerful bust with a taxi cap
    and a headset."""
    c, w, h = cv.c, cv.w, cv.h
    cx = w / 2
    skin = (1.0, 0.82, 0.66)
    hair = (0.42, 0.22, 0.12)
    # body (jacket)
    def torso(c):
        c.move_to(w * 0.06, h)
        c.curve_to(w * 0.06, h * 0.72, w * 0.25, h * 0.64, cx, h * 0.64)
        c.curve_to(w * 0.75, h * 0.64, w * 0.94, h * 0.72, w * 0.94, h)
        c.close_path()
    cv.shadow(torso, 0, 0, 10, 0.3)
    fill_stroke(c, torso, body_grad(h * 0.62, h, BLUE), 7)
    # collar and checker tie band
    fill_stroke(c, lambda c: poly(c, [(cx - w * 0.16, h * 0.64), (cx, h * 0.8), (cx + w * 0.16, h * 0.64), (cx, h * 0.69)]), WHITE, 5)
    sq = w * 0.04
    c.save(); torso(c); c.clip()
    for i in range(30):
        for j in range(2):
            if (i + j) % 2 == 0:
                c.rectangle(i * sq, h * 0.9 + j * sq, sq, sq)
    c.set_source_rgb(*TAXI); c.fill()
    c.restore()
    torso(c); c.set_source_rgb(*INK); c.set_line_width(7); c.stroke()
    # neck
    fill_stroke(c, lambda c: rrect(c, cx - w * 0.08, h * 0.54, w * 0.16, h * 0.12, w * 0.05), shade(skin, 0.9), 5)
    # hair: a bob that frames the face and falls to the shoulders at the sides
    def hair_back(c):
        c.move_to(cx - w * 0.31, h * 0.56)
        c.curve_to(cx - w * 0.4, h * 0.3, cx - w * 0.25, h * 0.16, cx, h * 0.16)
        c.curve_to(cx + w * 0.25, h * 0.16, cx + w * 0.4, h * 0.3, cx + w * 0.31, h * 0.56)
        c.curve_to(cx + w * 0.26, h * 0.6, cx + w * 0.2, h * 0.58, cx + w * 0.2, h * 0.5)
        c.line_to(cx - w * 0.2, h * 0.5)
        c.curve_to(cx - w * 0.2, h * 0.58, cx - w * 0.26, h * 0.6, cx - w * 0.31, h * 0.56)
        c.close_path()
    fill_stroke(c, hair_back, hair, 7)
    # face
    fill_stroke(c, lambda c: ellipse(c, cx, h * 0.4, w * 0.27, h * 0.2), vgrad(h * 0.2, h * 0.6, [(0, skin), (1, shade(skin, 0.92))]), 7)
    # ears
    for sgn in (-1, 1):
        fill_stroke(c, lambda c: ellipse(c, cx + sgn * w * 0.27, h * 0.42, w * 0.045, h * 0.04), skin, 5)
    # fringe
    fill_stroke(c, lambda c: (c.move_to(cx - w * 0.28, h * 0.36), c.curve_to(cx - w * 0.25, h * 0.22, cx + w * 0.1, h * 0.2, cx + w * 0.28, h * 0.33),
                              c.curve_to(cx + w * 0.1, h * 0.31, cx - w * 0.05, h * 0.36, cx - w * 0.28, h * 0.36), c.close_path()), hair, 5)
    # eyes
    for sgn in (-1, 1):
        ex, ey = cx + sgn * w * 0.1, h * 0.41
        fill_stroke(c, lambda c: ellipse(c, ex, ey, w * 0.045, h * 0.04), WHITE, 4)
        circle(c, ex + w * 0.008, ey + h * 0.005, w * 0.028); c.set_source_rgb(0.25, 0.35, 0.7); c.fill()
        circle(c, ex + w * 0.01, ey + h * 0.005, w * 0.014); c.set_source_rgb(*INK); c.fill()
        circle(c, ex + w * 0.02, ey - h * 0.008, w * 0.009); c.set_source_rgb(1, 1, 1); c.fill()
        c.set_source_rgb(*INK); c.set_line_width(5)
        c.move_to(ex - w * 0.05, ey - h * 0.06); c.curve_to(ex - w * 0.02, ey - h * 0.075, ex + w * 0.02, ey - h * 0.075, ex + w * 0.05, ey - h * 0.06); c.stroke()
    # cheeks and smile
    for sgn in (-1, 1):
        ellipse(c, cx + sgn * w * 0.17, h * 0.47, w * 0.045, h * 0.022); c.set_source_rgba(1, 0.45, 0.5, 0.45); c.fill()
    fill_stroke(c, lambda c: (c.move_to(cx - w * 0.08, h * 0.48), c.curve_to(cx - w * 0.05, h * 0.54, cx + w * 0.05, h * 0.54, cx + w * 0.08, h * 0.48), c.close_path()),
                (0.75, 0.2, 0.25), 4)
    # cap
    def cap(c):
        c.move_to(cx - w * 0.3, h * 0.3)
        c.curve_to(cx - w * 0.3, h * 0.1, cx + w * 0.3, h * 0.1, cx + w * 0.3, h * 0.3)
        c.close_path()
    fill_stroke(c, cap, body_grad(h * 0.12, h * 0.3, TAXI), 7)
    c.save(); cap(c); c.clip()
    sq = w * 0.05
    for i in range(14):
        for j in range(1):
            if i % 2 == 0:
                c.rectangle(cx - w * 0.35 + i * sq, h * 0.26, sq, sq * 0.8)
    c.set_source_rgb(*INK); c.fill(); c.restore()
    fill_stroke(c, lambda c: rrect(c, cx - w * 0.34, h * 0.285, w * 0.68, h * 0.035, h * 0.017), shade(TAXI, 0.7), 6)
    highlight(c, cx - w * 0.2, h * 0.14, w * 0.3, h * 0.06, h * 0.03, 0.5)
    # headset
    c.set_source_rgb(*INK); c.set_line_width(6)
    c.move_to(cx - w * 0.27, h * 0.45); c.curve_to(cx - w * 0.25, h * 0.55, cx - w * 0.15, h * 0.54, cx - w * 0.06, h * 0.52); c.stroke()
    fill_stroke(c, lambda c: ellipse(c, cx - w * 0.045, h * 0.52, w * 0.025, h * 0.014), (0.3, 0.3, 0.35), 3)
    fill_stroke(c, lambda c: ellipse(c, cx - w * 0.28, h * 0.43, w * 0.05, h * 0.05), (0.3, 0.32, 0.4), 5)
    # a badge
    fill_stroke(c, lambda c: star(c, cx + w * 0.25, h * 0.8, w * 0.07, w * 0.032), body_grad(h * 0.74, h * 0.86, GOLD), 4)


def bubble(cv):
    c, w, h = cv.c, cv.w, cv.h
    cv.shadow(lambda c: rrect(c, 10, 10, w - 20, h - 24, 56), 0, 6, 6, 0.35)
    fill_stroke(c, lambda c: rrect(c, 10, 10, w - 20, h - 24, 56), vgrad(0, h, [(0, (1, 1, 1)), (1, (0.9, 0.94, 1.0))]), 6)


def bubble_tail(cv):
    """Hangs under the bubble's lower edge and points down-left at the speaker."""
    c, w, h = cv.c, cv.w, cv.h
    p = lambda c: (c.move_to(w * 0.35, 0), c.curve_to(w * 0.32, h * 0.45, w * 0.2, h * 0.75, w * 0.05, h * 0.95),
                   c.curve_to(w * 0.45, h * 0.8, w * 0.75, h * 0.45, w * 0.85, 0), c.close_path())
    fill_stroke(c, p, (0.9, 0.94, 1.0), 6)
    c.rectangle(w * 0.3, 0, w * 0.6, 5); c.set_source_rgb(0.9, 0.94, 1.0); c.fill()


def finger(cv):
    """A pointing hand, the fingertip at the top-left quarter so it points at what it touches."""
    c, w, h = cv.c, cv.w, cv.h
    skin = (1.0, 0.86, 0.72)
    c.save(); c.translate(w / 2, h / 2); c.rotate(-0.35); c.translate(-w / 2, -h / 2)
    def hand(c):
        x0 = w * 0.3
        c.move_to(x0, h * 0.12)
        c.arc(x0 + w * 0.08, h * 0.12, w * 0.08, math.pi, 0)
        c.line_to(x0 + w * 0.16, h * 0.45)
        c.curve_to(x0 + w * 0.2, h * 0.4, x0 + w * 0.32, h * 0.4, x0 + w * 0.34, h * 0.47)
        c.curve_to(x0 + w * 0.38, h * 0.44, x0 + w * 0.48, h * 0.45, x0 + w * 0.5, h * 0.52)
        c.curve_to(x0 + w * 0.6, h * 0.5, x0 + w * 0.62, h * 0.58, x0 + w * 0.62, h * 0.62)
        c.line_to(x0 + w * 0.6, h * 0.8)
        c.curve_to(x0 + w * 0.55, h * 0.95, x0 + w * 0.3, h * 0.98, x0 + w * 0.1, h * 0.92)
        c.curve_to(x0 - w * 0.05, h * 0.86, x0 - w * 0.2, h * 0.7, x0 - w * 0.25, h * 0.58)
        c.curve_to(x0 - w * 0.28, h * 0.5, x0 - w * 0.18, h * 0.46, x0 - w * 0.1, h * 0.54)
        c.line_to(x0, h * 0.62)
        c.close_path()
    cv.shadow(hand, 6, 8, 6, 0.4)
    fill_stroke(c, hand, vgrad(0, h, [(0, skin), (1, shade(skin, 0.88))]), 7)
    c.set_source_rgba(*INK, 0.6); c.set_line_width(4)
    for x in (0.46, 0.64):
        c.move_to(w * x, h * 0.5); c.line_to(w * x, h * 0.6); c.stroke()
    rrect(c, w * 0.325, h * 0.05, w * 0.11, h * 0.06, w * 0.03); c.set_source_rgba(1, 1, 1, 0.7); c.fill()
    # a white cuff
    fill_stroke(c, lambda c: rrect(c, w * 0.34, h * 0.88, w * 0.5, h * 0.1, 12), (0.95, 0.96, 1.0), 6)
    c.restore()


def tap_ring(cv):
    c, w, h = cv.c, cv.w, cv.h
    for r, a, lw in ((0.44, 0.45, 8), (0.32, 0.75, 10), (0.18, 1.0, 0)):
        circle(c, w / 2, h / 2, w * r)
        if lw:
            c.set_source_rgba(1, 1, 1, a); c.set_line_width(lw); c.stroke()
        else:
            c.set_source_rgba(1, 1, 1, 0.6); c.fill()


def guide_arrow(cv):
    """Points down at rotation 0 (the arrow is placed above what it shows)."""
    c, w, h = cv.c, cv.w, cv.h
    pts = [(w * 0.3, h * 0.05), (w * 0.7, h * 0.05), (w * 0.7, h * 0.5), (w * 0.95, h * 0.5), (w * 0.5, h * 0.95), (w * 0.05, h * 0.5), (w * 0.3, h * 0.5)]
    p = lambda c: rounded_poly(c, pts, 16)
    cv.glow(p, (1, 0.9, 0.3), 12, 0.9)
    fill_stroke(c, p, vgrad(0, h, [(0, (1, 0.97, 0.6)), (1, (1, 0.6, 0.05))]), 7)
    highlight(c, w * 0.34, h * 0.09, w * 0.12, h * 0.38, 8, 0.6)


def swipe(cv):
    c, w, h = cv.c, cv.w, cv.h
    for k in range(5):
        x = w * (0.1 + k * 0.14)
        a = 0.15 + k * 0.15
        rrect(c, x, h * 0.38, w * 0.1, h * 0.24, h * 0.12); c.set_source_rgba(1, 1, 1, a); c.fill()
    pts = [(w * 0.78, h * 0.12), (w * 0.98, h * 0.5), (w * 0.78, h * 0.88)]
    fill_stroke(c, lambda c: rounded_poly(c, pts, 10), WHITE, 6)


def mask(cv):
    cv.c.set_source_rgba(0.02, 0.03, 0.1, 0.72); cv.c.paint()


def register():
    add("Hud/speed_dial", 320, 320, speed_dial)
    add("Hud/nitro_bar_bg", 440, 64, lambda cv: nitro_bar(cv, False), border=(32, 32, 32, 32))
    add("Hud/nitro_bar_fill", 440, 64, lambda cv: nitro_bar(cv, True), border=(32, 32, 32, 32))
    add("Hud/btn_boost", 260, 280, boost_button)
    add("Hud/boost_icon", 160, 160, boost_icon)
    for f in range(6):
        add(f"Hud/jet_{f}", 200, 300, lambda cv, f=f: jet(cv, f))
    add("Hud/btn_pause", 130, 140, lambda cv: U.round_button(cv, ORANGE, lambda c, x, y, s: G.pause_bars(c, x, y, s * 0.9)))
    add("Hud/infinity", 180, 100, infinity)
    add("Hud/target_frame", 200, 200, target_frame)
    add("Hud/intro_slide", 380, 170, intro_slide, border=(60, 60, 110, 60))
    for key, label, col in (("ct", "THROUGH!", CYAN), ("cp", "PICK UP!", GREEN), ("cc", "CRASH!", RED), ("cs", "STOP!", ORANGE)):
        add("Hud/combo_" + key, 420, 150, lambda cv, label=label, col=col: combo_badge(cv, label, col), fit=0.9)
    add("Hud/combo_star", 180, 180, combo_star)
    add("Hud/combo_bar_bg", 320, 32, U.bar9, border=(16, 16, 16, 16))
    add("Hud/combo_bar_fill", 320, 32, lambda cv: U.bar9(cv, YELLOW), border=(16, 16, 16, 16))
    add("Hud/go", 640, 320, lambda cv: big_word(cv, "GO!", GREEN))
    for n, col in ((3, RED), (2, ORANGE), (1, YELLOW)):
        add(f"Hud/count_{n}", 260, 300, lambda cv, n=n, col=col: big_word(cv, str(n), col, False, 0.8))
    add("Brake/scale", 680, 400, brake_scale)
    add("Brake/needle", 72, 560, brake_needle)
    add("Brake/btn_brake", 340, 360, brake_button)
    add("Result/stamp_fail", 380, 280, fail_stamp)
    for k in ("through", "crash", "stop", "pick"):
        add("Result/icon_" + k, 100, 100, lambda cv, k=k: result_icon(cv, k))
    add("Guide/character", 440, 600, character)
    add("Guide/bubble", 220, 190, bubble, border=(70, 80, 70, 70))
    add("Guide/bubble_tail", 90, 80, bubble_tail)
    add("Guide/finger", 220, 260, finger, fit=0.86)
    add("Guide/tap_ring", 220, 220, tap_ring)
    add("Guide/arrow", 170, 210, guide_arrow)
    add("Guide/swipe", 360, 120, swipe)
    add("Guide/mask", 16, 16, mask, border=(6, 6, 6, 6))
