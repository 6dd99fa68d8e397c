"""Small pictograms drawn at (cx, cy) in a box of half-size s: white or coloured shapes with the
ink outline. Used on the destination pictures, quest icons and buttons."""
import math

from draw import (INK, WHITE, BLUE, GREEN, ORANGE, RED, YELLOW, PURPLE, CYAN, GREY, GOLD, TAXI,
                  shade, rgb, rrect, circle, ellipse, poly, star, fill_stroke, fill, body_grad, vgrad)


def _fs(c, path, col, lw):
    if isinstance(col, tuple):
        col = col[:3]
    fill_stroke(c, path, col, lw)


def plane(c, cx, cy, s, col=WHITE):
    lw = s * 0.09
    def p(c):
        poly(c, [(cx - s * 0.95, cy + s * 0.05), (cx - s * 0.2, cy - s * 0.12), (cx + s * 0.05, cy - s * 0.8),
                 (cx + s * 0.3, cy - s * 0.8), (cx + s * 0.22, cy - s * 0.12), (cx + s * 0.7, cy - s * 0.1),
                 (cx + s * 0.88, cy - s * 0.42), (cx + s * 1.0, cy - s * 0.42), (cx + s * 0.92, cy + s * 0.05),
                 (cx + s * 1.0, cy + s * 0.52), (cx + s * 0.88, cy + s * 0.52), (cx + s * 0.7, cy + s * 0.2),
                 (cx + s * 0.22, cy + s * 0.22), (cx + s * 0.3, cy + s * 0.9), (cx + s * 0.05, cy + s * 0.9),
                 (cx - s * 0.2, cy + s * 0.22)])
    c.save(); c.translate(cx, cy); c.rotate(-0.35); c.translate(-cx, -cy)
    _fs(c, p, col, lw)
    c.restore()


def gondola(c, cx, cy, s):
    lw = s * 0.08
    c.set_line_width(lw * 1.2); c.set_source_rgb(*INK)
    c.move_to(cx - s, cy - s * 0.75); c.line_to(cx + s, cy - s * 0.45); c.stroke()
    c.move_to(cx, cy - s * 0.6); c.line_to(cx, cy - s * 0.25); c.stroke()
    _fs(c, lambda c: rrect(c, cx - s * 0.6, cy - s * 0.3, s * 1.2, s * 1.0, s * 0.25), RED, lw)
    for dx in (-0.32, 0.12):
        _fs(c, lambda c: rrect(c, cx + s * dx, cy - s * 0.15, s * 0.34, s * 0.38, s * 0.08), hexsky(), lw * 0.7)


def hexsky():
    return (0.70, 0.90, 1.0)


def cup(c, cx, cy, s):
    lw = s * 0.09
    c.set_line_width(lw * 1.6); c.set_source_rgb(*INK)
    c.new_sub_path(); c.arc(cx + s * 0.55, cy + s * 0.05, s * 0.28, -math.pi / 2, math.pi / 2); c.stroke()
    c.set_line_width(lw * 0.8); c.set_source_rgb(1, 1, 1)
    c.new_sub_path(); c.arc(cx + s * 0.55, cy + s * 0.05, s * 0.28, -math.pi / 2, math.pi / 2); c.stroke()
    def body(c):
        c.move_to(cx - s * 0.65, cy - s * 0.3); c.line_to(cx + s * 0.65, cy - s * 0.3)
        c.curve_to(cx + s * 0.65, cy + s * 0.5, cx + s * 0.4, cy + s * 0.75, cx, cy + s * 0.75)
        c.curve_to(cx - s * 0.4, cy + s * 0.75, cx - s * 0.65, cy + s * 0.5, cx - s * 0.65, cy - s * 0.3)
        c.close_path()
    _fs(c, body, WHITE, lw)
    _fs(c, lambda c: ellipse(c, cx, cy + s * 0.9, s * 0.9, s * 0.12), WHITE, lw * 0.8)
    c.set_source_rgb(*INK); c.set_line_width(lw * 0.9)
    for dx in (-0.25, 0.1):
        c.move_to(cx + s * dx, cy - s * 0.5)
        c.curve_to(cx + s * (dx - 0.15), cy - s * 0.7, cx + s * (dx + 0.15), cy - s * 0.8, cx + s * dx, cy - s * 1.0)
        c.stroke()


def chapel(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: poly(c, [(cx - s * 0.75, cy + s * 0.9), (cx - s * 0.75, cy - s * 0.05), (cx, cy - s * 0.5),
                              (cx + s * 0.75, cy - s * 0.05), (cx + s * 0.75, cy + s * 0.9)]), WHITE, lw)
    _fs(c, lambda c: poly(c, [(cx - s * 0.3, cy - s * 0.1), (cx - s * 0.3, cy - s * 0.55), (cx, cy - s * 0.85),
                              (cx + s * 0.3, cy - s * 0.55), (cx + s * 0.3, cy - s * 0.1)]), shade(RED, 1.0), lw)
    c.set_source_rgb(*INK); c.set_line_width(lw)
    c.move_to(cx, cy - s * 0.85); c.line_to(cx, cy - s * 1.1); c.stroke()
    c.move_to(cx - s * 0.12, cy - s * 1.0); c.line_to(cx + s * 0.12, cy - s * 1.0); c.stroke()
    def door(c):
        c.move_to(cx - s * 0.2, cy + s * 0.9); c.line_to(cx - s * 0.2, cy + s * 0.45)
        c.arc(cx, cy + s * 0.45, s * 0.2, math.pi, 0); c.line_to(cx + s * 0.2, cy + s * 0.9); c.close_path()
    _fs(c, door, shade(ORANGE, 0.8), lw * 0.8)
    circle(c, cx, cy + s * 0.12, s * 0.12); c.set_source_rgb(*shade(BLUE, 1.2)); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(lw * 0.7); c.stroke()


def clapper(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: rrect(c, cx - s * 0.8, cy - s * 0.2, s * 1.6, s * 1.0, s * 0.12), (0.2, 0.22, 0.3), lw)
    c.save(); c.translate(cx - s * 0.8, cy - s * 0.25); c.rotate(-0.3)
    _fs(c, lambda c: rrect(c, 0, -s * 0.35, s * 1.6, s * 0.35, s * 0.06), WHITE, lw)
    c.set_source_rgb(*INK)
    for k in range(4):
        poly(c, [(s * (0.1 + 0.4 * k), -s * 0.35), (s * (0.3 + 0.4 * k), -s * 0.35), (s * (0.15 + 0.4 * k), 0),
                 (s * (-0.05 + 0.4 * k), 0)])
        c.fill()
    c.restore()
    c.set_source_rgb(1, 1, 1)
    for k in range(3):
        poly(c, [(cx - s * 0.2, cy + s * 0.1), (cx + s * 0.35, cy + s * 0.3), (cx - s * 0.2, cy + s * 0.5)])
    c.fill()


def columns_building(c, cx, cy, s, dome=False):
    lw = s * 0.08
    if dome:
        _fs(c, lambda c: (c.new_sub_path(), c.arc(cx, cy - s * 0.35, s * 0.42, math.pi, 0), c.close_path()),
            shade(BLUE, 1.25), lw)
        c.set_source_rgb(*INK); c.set_line_width(lw)
        c.move_to(cx, cy - s * 0.77); c.line_to(cx, cy - s * 1.0); c.stroke()
        _fs(c, lambda c: poly(c, [(cx, cy - s * 1.05), (cx + s * 0.3, cy - s * 0.95), (cx, cy - s * 0.85)]), RED, lw * 0.6)
        _fs(c, lambda c: rrect(c, cx - s * 0.85, cy - s * 0.4, s * 1.7, s * 0.22, s * 0.05), WHITE, lw)
    else:
        _fs(c, lambda c: poly(c, [(cx - s * 0.95, cy - s * 0.3), (cx, cy - s * 0.95), (cx + s * 0.95, cy - s * 0.3)]),
            WHITE, lw)
    for k in range(4):
        x = cx - s * 0.66 + k * s * 0.44
        _fs(c, lambda c: rrect(c, x - s * 0.1, cy - s * 0.18, s * 0.2, s * 0.8, s * 0.04), WHITE, lw * 0.8)
    _fs(c, lambda c: rrect(c, cx - s * 0.95, cy + s * 0.62, s * 1.9, s * 0.28, s * 0.06), WHITE, lw)


def container(c, cx, cy, s):
    lw = s * 0.08
    for (dx, dy, col) in ((-0.5, 0.3, RED), (0.5, 0.3, BLUE), (0.0, -0.35, GREEN)):
        x, y = cx + s * dx, cy + s * dy
        _fs(c, lambda c: rrect(c, x - s * 0.48, y - s * 0.3, s * 0.96, s * 0.6, s * 0.06), body_grad(y - s * 0.3, y + s * 0.3, col), lw)
        c.set_source_rgba(*INK, 0.5); c.set_line_width(lw * 0.5)
        for k in range(1, 5):
            c.move_to(x - s * 0.48 + k * s * 0.19, y - s * 0.2); c.line_to(x - s * 0.48 + k * s * 0.19, y + s * 0.2)
        c.stroke()


def cross(c, cx, cy, s, col=RED):
    lw = s * 0.09
    def p(c):
        a, b = s * 0.3, s * 0.85
        poly(c, [(cx - a, cy - b), (cx + a, cy - b), (cx + a, cy - a), (cx + b, cy - a), (cx + b, cy + a), (cx + a, cy + a),
                 (cx + a, cy + b), (cx - a, cy + b), (cx - a, cy + a), (cx - b, cy + a), (cx - b, cy - a), (cx - a, cy - a)])
    _fs(c, p, col, lw)


def bed(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: rrect(c, cx - s * 0.9, cy - s * 0.7, s * 0.22, s * 1.55, s * 0.08), shade(ORANGE, 0.8), lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.75, cy + s * 0.0, s * 1.65, s * 0.5, s * 0.12), WHITE, lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.6, cy - s * 0.3, s * 0.5, s * 0.32, s * 0.14), WHITE, lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.05, cy - s * 0.22, s * 0.95, s * 0.3, s * 0.1), shade(PURPLE, 1.2), lw)
    _fs(c, lambda c: rrect(c, cx + s * 0.72, cy + s * 0.3, s * 0.18, s * 0.55, s * 0.06), shade(ORANGE, 0.8), lw)


def chalet(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: poly(c, [(cx - s * 1.0, cy + s * 0.4), (cx - s * 0.4, cy - s * 0.7), (cx + s * 0.2, cy + s * 0.4)]),
        (0.85, 0.92, 1.0), lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.45, cy - s * 0.05, s * 1.25, s * 0.95, s * 0.06), shade(ORANGE, 0.85), lw)
    _fs(c, lambda c: poly(c, [(cx - s * 0.65, cy + s * 0.0), (cx + s * 0.18, cy - s * 0.75), (cx + s * 1.0, cy + s * 0.0)]),
        RED, lw)
    _fs(c, lambda c: rrect(c, cx + s * 0.0, cy + s * 0.3, s * 0.35, s * 0.35, s * 0.05), YELLOW, lw * 0.7)
    _fs(c, lambda c: rrect(c, cx + s * 0.48, cy - s * 0.75, s * 0.2, s * 0.45, s * 0.03), shade(GREY, 0.9), lw * 0.8)


def lighthouse(c, cx, cy, s):
    lw = s * 0.08
    for k, a in enumerate((-0.35, 0.35)):
        c.save(); c.translate(cx, cy - s * 0.62)
        poly(c, [(0, 0), (s * 1.1 * (1 if a > 0 else -1), -s * 0.28), (s * 1.1 * (1 if a > 0 else -1), s * 0.28)])
        c.set_source_rgba(1, 0.95, 0.5, 0.7); c.fill(); c.restore()
    def tower(c):
        poly(c, [(cx - s * 0.32, cy + s * 0.9), (cx - s * 0.2, cy - s * 0.45), (cx + s * 0.2, cy - s * 0.45), (cx + s * 0.32, cy + s * 0.9)])
    _fs(c, tower, WHITE, lw)
    c.save(); tower(c); c.clip()
    c.set_source_rgb(*RED[:3])
    for y in (-0.2, 0.35):
        c.rectangle(cx - s, cy + s * y, 2 * s, s * 0.25)
    c.fill(); c.restore()
    tower(c); c.set_source_rgb(*INK); c.set_line_width(lw); c.stroke()
    _fs(c, lambda c: rrect(c, cx - s * 0.2, cy - s * 0.78, s * 0.4, s * 0.33, s * 0.05), YELLOW, lw)
    _fs(c, lambda c: poly(c, [(cx - s * 0.28, cy - s * 0.76), (cx, cy - s * 1.02), (cx + s * 0.28, cy - s * 0.76)]), RED, lw)


def bag(c, cx, cy, s):
    lw = s * 0.08
    c.set_source_rgb(*INK); c.set_line_width(lw * 1.2)
    c.new_sub_path(); c.arc(cx, cy - s * 0.35, s * 0.35, math.pi, 0); c.stroke()
    _fs(c, lambda c: poly(c, [(cx - s * 0.7, cy - s * 0.35), (cx + s * 0.7, cy - s * 0.35), (cx + s * 0.8, cy + s * 0.9),
                              (cx - s * 0.8, cy + s * 0.9)]), PINK_(), lw)
    star(c, cx, cy + s * 0.3, s * 0.32, s * 0.14); c.set_source_rgb(1, 1, 1); c.fill()


def PINK_():
    return (1.0, 0.44, 0.71)


def fish(c, cx, cy, s):
    lw = s * 0.08
    def body(c):
        c.move_to(cx - s * 0.6, cy)
        c.curve_to(cx - s * 0.2, cy - s * 0.6, cx + s * 0.5, cy - s * 0.55, cx + s * 0.8, cy)
        c.curve_to(cx + s * 0.5, cy + s * 0.55, cx - s * 0.2, cy + s * 0.6, cx - s * 0.6, cy)
        c.close_path()
    _fs(c, lambda c: poly(c, [(cx - s * 0.5, cy), (cx - s * 1.0, cy - s * 0.45), (cx - s * 0.9, cy), (cx - s * 1.0, cy + s * 0.45)]),
        shade(CYAN, 0.9), lw)
    _fs(c, body, body_grad(cy - s * 0.5, cy + s * 0.5, CYAN), lw)
    circle(c, cx + s * 0.45, cy - s * 0.1, s * 0.1); c.set_source_rgb(*INK); c.fill()
    c.set_line_width(lw * 0.7)
    c.new_sub_path(); c.arc(cx + s * 0.1, cy, s * 0.3, -0.9, 0.9); c.stroke()


def observatory(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: rrect(c, cx - s * 0.7, cy + s * 0.1, s * 1.4, s * 0.8, s * 0.08), WHITE, lw)
    c.save(); c.translate(cx + s * 0.1, cy - s * 0.15); c.rotate(-0.6)
    _fs(c, lambda c: rrect(c, -s * 0.1, -s * 0.12, s * 1.0, s * 0.24, s * 0.06), shade(GREY, 0.8), lw)
    c.restore()
    _fs(c, lambda c: (c.new_sub_path(), c.arc(cx, cy + s * 0.1, s * 0.62, math.pi, 0), c.close_path()),
        body_grad(cy - s * 0.5, cy + s * 0.1, shade(BLUE, 1.3) + (1,)), lw)
    star(c, cx - s * 0.7, cy - s * 0.75, s * 0.2, s * 0.08); c.set_source_rgb(*YELLOW[:3]); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(lw * 0.6); c.stroke()


def ferry(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: poly(c, [(cx - s, cy + s * 0.15), (cx + s, cy + s * 0.15), (cx + s * 0.7, cy + s * 0.7), (cx - s * 0.75, cy + s * 0.7)]),
        RED, lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.6, cy - s * 0.3, s * 1.2, s * 0.47, s * 0.08), WHITE, lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.3, cy - s * 0.65, s * 0.6, s * 0.37, s * 0.06), WHITE, lw)
    _fs(c, lambda c: rrect(c, cx + s * 0.1, cy - s * 0.95, s * 0.22, s * 0.32, s * 0.04), YELLOW, lw * 0.8)
    c.set_source_rgb(*shade(BLUE, 1.1))
    for k in range(4):
        circle(c, cx - s * 0.42 + k * s * 0.28, cy - s * 0.06, s * 0.07)
    c.fill()
    c.set_source_rgb(1, 1, 1); c.set_line_width(lw)
    for k in range(3):
        c.move_to(cx - s * 0.9 + k * s * 0.6, cy + s * 0.9)
        c.curve_to(cx - s * 0.75 + k * s * 0.6, cy + s * 0.78, cx - s * 0.6 + k * s * 0.6, cy + s * 1.0, cx - s * 0.45 + k * s * 0.6, cy + s * 0.88)
    c.stroke()


def bolt(c, cx, cy, s, col=YELLOW):
    lw = s * 0.09
    _fs(c, lambda c: poly(c, [(cx + s * 0.2, cy - s), (cx - s * 0.55, cy + s * 0.15), (cx - s * 0.02, cy + s * 0.15),
                              (cx - s * 0.25, cy + s), (cx + s * 0.55, cy - s * 0.2), (cx + s * 0.02, cy - s * 0.2)]),
        body_grad(cy - s, cy + s, col), lw)


def checker_flag(c, cx, cy, s):
    lw = s * 0.08
    c.set_source_rgb(*INK); c.set_line_width(lw * 1.3)
    c.move_to(cx - s * 0.7, cy - s * 0.9); c.line_to(cx - s * 0.7, cy + s * 1.0); c.stroke()
    def flag(c):
        c.move_to(cx - s * 0.7, cy - s * 0.85)
        c.curve_to(cx - s * 0.2, cy - s * 1.05, cx + s * 0.3, cy - s * 0.65, cx + s * 0.85, cy - s * 0.85)
        c.line_to(cx + s * 0.85, cy + s * 0.1)
        c.curve_to(cx + s * 0.3, cy + s * 0.3, cx - s * 0.2, cy - s * 0.1, cx - s * 0.7, cy + s * 0.1)
        c.close_path()
    _fs(c, flag, WHITE, lw)
    c.save(); flag(c); c.clip()
    c.set_source_rgb(*INK)
    n = 5
    for i in range(n):
        for j in range(4):
            if (i + j) % 2 == 0:
                c.rectangle(cx - s * 0.7 + i * s * 1.55 / n, cy - s * 1.05 + j * s * 0.32, s * 1.55 / n, s * 0.32)
    c.fill(); c.restore()
    flag(c); c.set_source_rgb(*INK); c.set_line_width(lw); c.stroke()


def grad_cap(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: poly(c, [(cx - s * 0.5, cy - s * 0.05), (cx + s * 0.5, cy - s * 0.05), (cx + s * 0.5, cy + s * 0.5),
                              (cx, cy + s * 0.65), (cx - s * 0.5, cy + s * 0.5)]), (0.25, 0.27, 0.4), lw)
    _fs(c, lambda c: poly(c, [(cx - s, cy - s * 0.3), (cx, cy - s * 0.75), (cx + s, cy - s * 0.3), (cx, cy + s * 0.15)]),
        (0.30, 0.33, 0.5), lw)
    c.set_source_rgb(*YELLOW[:3]); c.set_line_width(lw)
    c.move_to(cx, cy - s * 0.3); c.line_to(cx + s * 0.75, cy - s * 0.1); c.line_to(cx + s * 0.75, cy + s * 0.45); c.stroke()
    circle(c, cx + s * 0.75, cy + s * 0.5, s * 0.1); c.fill()


def wrench(c, cx, cy, s, col=(0.82, 0.86, 0.92), angle=-0.785):
    lw = s * 0.09
    c.save(); c.translate(cx, cy); c.rotate(angle)
    def p(c):
        c.new_sub_path()
        c.arc(0, -s * 0.62, s * 0.36, math.radians(-60), math.radians(240))
        c.line_to(-s * 0.13, -s * 0.85); c.line_to(-s * 0.13, -s * 0.6); c.line_to(s * 0.13, -s * 0.6); c.line_to(s * 0.13, -s * 0.85)
        c.close_path()
        rrect(c, -s * 0.15, -s * 0.35, s * 0.3, s * 1.3, s * 0.15)
    c.set_fill_rule(1)
    p(c); c.set_source_rgb(*col[:3]); c.set_line_width(lw * 2); c.set_source_rgb(*INK); c.stroke_preserve()
    c.set_source(body_grad(-s, s, col + (1,) if len(col) == 3 else col)); c.fill()
    c.restore()


def train(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: rrect(c, cx - s * 0.65, cy - s * 0.85, s * 1.3, s * 1.5, s * 0.3), body_grad(cy - s, cy + s, BLUE), lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.45, cy - s * 0.6, s * 0.9, s * 0.5, s * 0.1), (0.75, 0.92, 1.0), lw * 0.8)
    for dx in (-0.35, 0.35):
        circle(c, cx + s * dx, cy + s * 0.25, s * 0.12); c.set_source_rgb(*YELLOW[:3]); c.fill_preserve()
        c.set_source_rgb(*INK); c.set_line_width(lw * 0.7); c.stroke()
    c.set_source_rgb(*INK); c.set_line_width(lw * 1.2)
    c.move_to(cx - s * 0.4, cy + s * 0.7); c.line_to(cx - s * 0.75, cy + s * 1.0); c.stroke()
    c.move_to(cx + s * 0.4, cy + s * 0.7); c.line_to(cx + s * 0.75, cy + s * 1.0); c.stroke()


def truck(c, cx, cy, s):
    lw = s * 0.08
    _fs(c, lambda c: rrect(c, cx - s * 1.0, cy - s * 0.6, s * 1.25, s * 1.05, s * 0.1), body_grad(cy - s * 0.6, cy + s * 0.45, ORANGE), lw)
    def cab(c):
        poly(c, [(cx + s * 0.3, cy + s * 0.45), (cx + s * 0.3, cy - s * 0.35), (cx + s * 0.72, cy - s * 0.35),
                 (cx + s * 1.0, cy + s * 0.02), (cx + s * 1.0, cy + s * 0.45)])
    _fs(c, cab, body_grad(cy - s * 0.4, cy + s * 0.45, RED), lw)
    _fs(c, lambda c: poly(c, [(cx + s * 0.42, cy - s * 0.22), (cx + s * 0.66, cy - s * 0.22), (cx + s * 0.85, cy + s * 0.02), (cx + s * 0.42, cy + s * 0.02)]),
        (0.75, 0.92, 1.0), lw * 0.6)
    for x in (-0.65, -0.1, 0.7):
        circle(c, cx + s * x, cy + s * 0.5, s * 0.22); c.set_source_rgb(0.2, 0.2, 0.25); c.fill_preserve()
        c.set_source_rgb(*INK); c.set_line_width(lw); c.stroke()
        circle(c, cx + s * x, cy + s * 0.5, s * 0.08); c.set_source_rgb(0.8, 0.8, 0.85); c.fill()


def villa(c, cx, cy, s):
    lw = s * 0.08
    # palm
    c.set_source_rgb(*shade(ORANGE, 0.6)); c.set_line_width(lw * 1.6)
    c.move_to(cx + s * 0.75, cy + s * 0.9); c.curve_to(cx + s * 0.7, cy + s * 0.2, cx + s * 0.8, cy - s * 0.2, cx + s * 0.65, cy - s * 0.55); c.stroke()
    for a in (-2.6, -1.9, -1.1, -0.4):
        c.save(); c.translate(cx + s * 0.65, cy - s * 0.55); c.rotate(a)
        ellipse(c, s * 0.3, 0, s * 0.32, s * 0.1); c.set_source_rgb(*GREEN[:3]); c.fill_preserve()
        c.set_source_rgb(*INK); c.set_line_width(lw * 0.6); c.stroke(); c.restore()
    _fs(c, lambda c: rrect(c, cx - s * 0.9, cy - s * 0.15, s * 1.3, s * 1.05, s * 0.06), WHITE, lw)
    _fs(c, lambda c: poly(c, [(cx - s * 1.0, cy - s * 0.1), (cx - s * 0.25, cy - s * 0.6), (cx + s * 0.5, cy - s * 0.1)]), ORANGE, lw)
    _fs(c, lambda c: rrect(c, cx - s * 0.7, cy + s * 0.1, s * 0.35, s * 0.35, s * 0.05), CYAN, lw * 0.7)
    _fs(c, lambda c: rrect(c, cx - s * 0.15, cy + s * 0.3, s * 0.32, s * 0.6, s * 0.05), shade(ORANGE, 0.8), lw * 0.7)


def grapes(c, cx, cy, s):
    lw = s * 0.07
    _fs(c, lambda c: ellipse(c, cx + s * 0.3, cy - s * 0.75, s * 0.35, s * 0.18), GREEN, lw)
    c.set_source_rgb(*INK); c.set_line_width(lw * 1.3)
    c.move_to(cx, cy - s * 0.55); c.line_to(cx - s * 0.05, cy - s * 0.9); c.stroke()
    rows = [(-0.42, 3), (-0.05, 3), (0.3, 2), (0.62, 1)]
    for y, n in rows:
        for i in range(n):
            x = (i - (n - 1) / 2) * 0.4
            _fs(c, lambda c: circle(c, cx + s * x, cy + s * y, s * 0.22),
                body_grad(cy + s * (y - 0.22), cy + s * (y + 0.22), PURPLE), lw)
            circle(c, cx + s * (x - 0.07), cy + s * (y - 0.08), s * 0.06); c.set_source_rgba(1, 1, 1, 0.7); c.fill()


def boxes(c, cx, cy, s):
    lw = s * 0.08
    col = (0.85, 0.62, 0.35)
    for (dx, dy, w) in ((-0.48, 0.35, 0.9), (0.48, 0.35, 0.9), (0.0, -0.5, 0.9)):
        x, y = cx + s * dx, cy + s * dy
        _fs(c, lambda c: rrect(c, x - s * w / 2, y - s * w / 2, s * w, s * w, s * 0.06), body_grad(y - s * 0.45, y + s * 0.45, col + (1,)), lw)
        c.set_source_rgba(*shade(col, 0.7), 1); c.rectangle(x - s * 0.1, y - s * w / 2 + lw / 2, s * 0.2, s * w - lw); c.fill()


def turbine(c, cx, cy, s):
    lw = s * 0.07
    _fs(c, lambda c: poly(c, [(cx - s * 0.06, cy - s * 0.3), (cx + s * 0.06, cy - s * 0.3), (cx + s * 0.14, cy + s * 1.0), (cx - s * 0.14, cy + s * 1.0)]),
        WHITE, lw)
    hx, hy = cx, cy - s * 0.35
    for k in range(3):
        c.save(); c.translate(hx, hy); c.rotate(k * 2 * math.pi / 3 + 0.3)
        _fs(c, lambda c: (c.move_to(0, -s * 0.08), c.curve_to(s * 0.3, -s * 0.2, s * 0.6, -s * 0.08, s * 0.75, 0),
                          c.curve_to(s * 0.5, s * 0.08, s * 0.2, s * 0.1, 0, s * 0.08), c.close_path()), WHITE, lw)
        c.restore()
    circle(c, hx, hy, s * 0.12); c.set_source_rgb(*ORANGE[:3]); c.fill_preserve(); c.set_source_rgb(*INK); c.set_line_width(lw); c.stroke()


def scrap(c, cx, cy, s):
    """A crushed car cube under a wrench."""
    lw = s * 0.08
    _fs(c, lambda c: poly(c, [(cx - s * 0.8, cy - s * 0.1), (cx - s * 0.2, cy - s * 0.45), (cx + s * 0.75, cy - s * 0.25),
                              (cx + s * 0.85, cy + s * 0.7), (cx - s * 0.75, cy + s * 0.8)]), body_grad(cy - s * 0.5, cy + s * 0.8, RED), lw)
    c.set_source_rgba(*INK, 0.6); c.set_line_width(lw * 0.6)
    c.move_to(cx - s * 0.6, cy + s * 0.2); c.line_to(cx - s * 0.1, cy + s * 0.05); c.line_to(cx + s * 0.3, cy + s * 0.3); c.line_to(cx + s * 0.75, cy + s * 0.15); c.stroke()
    _fs(c, lambda c: rrect(c, cx - s * 0.45, cy + s * 0.32, s * 0.5, s * 0.25, s * 0.05), (0.75, 0.92, 1.0), lw * 0.6)
    for x in (-0.45, 0.5):
        circle(c, cx + s * x, cy + s * 0.82, s * 0.18); c.set_source_rgb(0.2, 0.2, 0.25); c.fill_preserve()
        c.set_source_rgb(*INK); c.set_line_width(lw); c.stroke()
    star(c, cx + s * 0.6, cy - s * 0.65, s * 0.35, s * 0.16, 8); c.set_source_rgb(*YELLOW[:3]); c.fill_preserve()
    c.set_source_rgb(*INK); c.set_line_width(lw * 0.7); c.stroke()


def skyscrapers(c, cx, cy, s):
    lw = s * 0.08
    for (dx, h, w, col) in ((-0.5, 1.3, 0.55, BLUE), (0.45, 1.0, 0.55, PURPLE), (0.0, 1.8, 0.6, CYAN)):
        x = cx + s * dx
        _fs(c, lambda c: rrect(c, x - s * w / 2, cy + s * 0.9 - s * h, s * w, s * h, s * 0.06),
            body_grad(cy - s, cy + s, col), lw)
        c.set_source_rgba(1, 1, 1, 0.85)
        rows = int(h / 0.25)
        for r in range(rows - 1):
            for k in (-1, 1):
                c.rectangle(x + k * s * w * 0.22 - s * 0.06, cy + s * 0.9 - s * h + s * 0.15 + r * s * 0.25, s * 0.12, s * 0.12)
        c.fill()


def person(c, cx, cy, s, col=ORANGE, face=(1.0, 0.84, 0.66)):
    lw = s * 0.09
    def bodyp(c):
        c.move_to(cx - s * 0.75, cy + s * 0.95)
        c.curve_to(cx - s * 0.75, cy + s * 0.2, cx - s * 0.4, cy + s * 0.05, cx, cy + s * 0.05)
        c.curve_to(cx + s * 0.4, cy + s * 0.05, cx + s * 0.75, cy + s * 0.2, cx + s * 0.75, cy + s * 0.95)
        c.close_path()
    _fs(c, bodyp, body_grad(cy, cy + s, col), lw)
    _fs(c, lambda c: circle(c, cx, cy - s * 0.42, s * 0.42), face, lw)
    circle(c, cx - s * 0.14, cy - s * 0.45, s * 0.05); circle(c, cx + s * 0.14, cy - s * 0.45, s * 0.05)
    c.set_source_rgb(*INK); c.fill()
    c.set_line_width(lw * 0.6); c.new_sub_path(); c.arc(cx, cy - s * 0.38, s * 0.18, 0.5, math.pi - 0.5); c.stroke()


def fuel_can(c, cx, cy, s, col=RED):
    lw = s * 0.1
    def can(c):
        rounded_can(c, cx, cy, s)
    _fs(c, can, body_grad(cy - s, cy + s, col), lw)
    c.save(); can(c); c.clip()
    rrect(c, cx - s * 0.9, cy - s * 0.9, s * 0.7, s * 1.9, 0)
    c.set_source_rgba(1, 1, 1, 0.18); c.fill(); c.restore()
    # the X embossing
    c.set_source_rgba(*shade(col, 1.3), 1); c.set_line_width(lw * 0.9)
    c.move_to(cx - s * 0.35, cy - s * 0.05); c.line_to(cx + s * 0.45, cy + s * 0.65)
    c.move_to(cx + s * 0.45, cy - s * 0.05); c.line_to(cx - s * 0.35, cy + s * 0.65); c.stroke()
    _fs(c, lambda c: rrect(c, cx - s * 0.62, cy - s * 0.98, s * 0.42, s * 0.3, s * 0.08), (0.95, 0.78, 0.2), lw * 0.8)


def rounded_can(c, cx, cy, s):
    from draw import rounded_poly
    rounded_poly(c, [(cx - s * 0.7, cy - s * 0.72), (cx + s * 0.05, cy - s * 0.72), (cx + s * 0.2, cy - s * 0.9),
                     (cx + s * 0.6, cy - s * 0.9), (cx + s * 0.75, cy - s * 0.55), (cx + s * 0.75, cy + s * 0.9),
                     (cx - s * 0.7, cy + s * 0.9)], s * 0.18)


def gear(c, cx, cy, s, col=(0.92, 0.94, 1.0)):
    lw = s * 0.1
    pts = []
    n = 8
    for i in range(n * 4):
        a = i * 2 * math.pi / (n * 4)
        r = s * (0.95 if (i % 4) in (1, 2) else 0.7)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.set_fill_rule(1)
    poly(c, pts)
    circle(c, cx, cy, s * 0.3)
    c.set_source_rgb(*INK); c.set_line_width(lw * 2); c.stroke_preserve()
    c.set_source(body_grad(cy - s, cy + s, col + (1,) if len(col) == 3 else col)); c.fill()
    c.set_fill_rule(0)


def house(c, cx, cy, s, col=WHITE):
    lw = s * 0.1
    _fs(c, lambda c: poly(c, [(cx - s * 0.6, cy - s * 0.05), (cx - s * 0.6, cy + s * 0.8), (cx - s * 0.15, cy + s * 0.8),
                              (cx - s * 0.15, cy + s * 0.35), (cx + s * 0.15, cy + s * 0.35), (cx + s * 0.15, cy + s * 0.8),
                              (cx + s * 0.6, cy + s * 0.8), (cx + s * 0.6, cy - s * 0.05)]), col, lw)
    _fs(c, lambda c: poly(c, [(cx - s * 0.95, cy + s * 0.05), (cx, cy - s * 0.85), (cx + s * 0.95, cy + s * 0.05)]), col, lw)


def restart_arrow(c, cx, cy, s, col=WHITE):
    lw = s * 0.1
    c.set_line_cap(1)
    for w, cc in ((lw * 4.2, INK), (lw * 2.2, col)):
        c.set_line_width(w); c.set_source_rgb(*cc[:3])
        c.new_sub_path(); c.arc(cx, cy, s * 0.6, math.radians(-60), math.radians(220)); c.stroke()
    a = math.radians(-60)
    ex, ey = cx + s * 0.6 * math.cos(a), cy + s * 0.6 * math.sin(a)
    _fs(c, lambda c: poly(c, [(ex - s * 0.45, ey - s * 0.2), (ex + s * 0.28, ey - s * 0.35), (ex + s * 0.1, ey + s * 0.4)]), col, lw)


def play_tri(c, cx, cy, s, col=WHITE):
    from draw import rounded_poly
    _fs(c, lambda c: rounded_poly(c, [(cx - s * 0.5, cy - s * 0.75), (cx + s * 0.75, cy), (cx - s * 0.5, cy + s * 0.75)], s * 0.15), col, s * 0.12)


def pause_bars(c, cx, cy, s, col=WHITE):
    for dx in (-0.32, 0.32):
        _fs(c, lambda c: rrect(c, cx + s * dx - s * 0.18, cy - s * 0.7, s * 0.36, s * 1.4, s * 0.12), col, s * 0.12)


def speaker(c, cx, cy, s, on=True, col=WHITE):
    lw = s * 0.11
    _fs(c, lambda c: poly(c, [(cx - s * 0.85, cy - s * 0.3), (cx - s * 0.45, cy - s * 0.3), (cx - s * 0.0, cy - s * 0.75),
                              (cx - s * 0.0, cy + s * 0.75), (cx - s * 0.45, cy + s * 0.3), (cx - s * 0.85, cy + s * 0.3)]), col, lw)
    if on:
        for r in (0.38, 0.7):
            for w, cc in ((lw * 2.6, INK), (lw * 1.1, col)):
                c.set_line_width(w); c.set_source_rgb(*cc[:3])
                c.new_sub_path(); c.arc(cx + s * 0.05, cy, s * r, -0.8, 0.8); c.stroke()
    else:
        for w, cc in ((lw * 2.8, INK), (lw * 1.3, RED)):
            c.set_line_width(w); c.set_source_rgb(*cc[:3])
            c.move_to(cx + s * 0.25, cy - s * 0.35); c.line_to(cx + s * 0.9, cy + s * 0.35)
            c.move_to(cx + s * 0.9, cy - s * 0.35); c.line_to(cx + s * 0.25, cy + s * 0.35); c.stroke()


def xmark(c, cx, cy, s, col=WHITE):
    for w, cc in ((s * 0.62, INK), (s * 0.36, col)):
        c.set_line_width(w); c.set_source_rgb(*cc[:3])
        c.move_to(cx - s * 0.55, cy - s * 0.55); c.line_to(cx + s * 0.55, cy + s * 0.55)
        c.move_to(cx + s * 0.55, cy - s * 0.55); c.line_to(cx - s * 0.55, cy + s * 0.55); c.stroke()


def checkmark(c, cx, cy, s, col=WHITE):
    for w, cc in ((s * 0.55, INK), (s * 0.3, col)):
        c.set_line_width(w); c.set_source_rgb(*cc[:3])
        c.move_to(cx - s * 0.65, cy); c.line_to(cx - s * 0.15, cy + s * 0.5); c.line_to(cx + s * 0.7, cy - s * 0.55); c.stroke()


def arrow_shape(c, cx, cy, s, direction="left", col=WHITE):
    from draw import rounded_poly
    pts = [(-0.8, 0), (0.05, -0.8), (0.05, -0.35), (0.8, -0.35), (0.8, 0.35), (0.05, 0.35), (0.05, 0.8)]
    rot = {"left": 0, "up": math.pi / 2, "right": math.pi, "down": -math.pi / 2}[direction]
    q = [(cx + s * (x * math.cos(rot) - y * math.sin(rot)), cy + s * (x * math.sin(rot) + y * math.cos(rot))) for x, y in pts]
    _fs(c, lambda c: rounded_poly(c, q, s * 0.1), col, s * 0.12)


def chevron(c, cx, cy, s, direction="left", col=WHITE):
    from draw import rounded_poly
    pts = [(-0.55, 0), (0.25, -0.85), (0.6, -0.55), (0.08, 0), (0.6, 0.55), (0.25, 0.85)]
    sign = 1 if direction == "left" else -1
    q = [(cx + s * x * sign, cy + s * y) for x, y in pts]
    _fs(c, lambda c: rounded_poly(c, q, s * 0.12), col, s * 0.12)


def clock(c, cx, cy, s):
    lw = s * 0.11
    _fs(c, lambda c: circle(c, cx, cy, s * 0.85), WHITE, lw)
    c.set_source_rgb(*INK); c.set_line_width(lw)
    c.move_to(cx, cy); c.line_to(cx, cy - s * 0.55); c.move_to(cx, cy); c.line_to(cx + s * 0.4, cy + s * 0.1); c.stroke()
    _fs(c, lambda c: rrect(c, cx - s * 0.2, cy - s * 1.1, s * 0.4, s * 0.2, s * 0.06), RED, lw * 0.7)


def pin(c, cx, cy, s, col=RED):
    lw = s * 0.1
    def p(c):
        c.move_to(cx, cy + s)
        c.curve_to(cx - s * 0.2, cy + s * 0.5, cx - s * 0.7, cy + s * 0.1, cx - s * 0.7, cy - s * 0.3)
        c.arc(cx, cy - s * 0.3, s * 0.7, math.pi, 0)
        c.curve_to(cx + s * 0.7, cy + s * 0.1, cx + s * 0.2, cy + s * 0.5, cx, cy + s)
        c.close_path()
    _fs(c, p, body_grad(cy - s, cy + s, col), lw)
    _fs(c, lambda c: circle(c, cx, cy - s * 0.3, s * 0.28), WHITE, lw * 0.7)


def scroll_list(c, cx, cy, s):
    lw = s * 0.1
    _fs(c, lambda c: rrect(c, cx - s * 0.7, cy - s * 0.9, s * 1.4, s * 1.8, s * 0.18), WHITE, lw)
    for k in range(3):
        y = cy - s * 0.45 + k * s * 0.45
        _fs(c, lambda c: rrect(c, cx - s * 0.48, y - s * 0.12, s * 0.24, s * 0.24, s * 0.05), GREEN if k < 2 else WHITE, lw * 0.6)
        c.set_source_rgba(*INK, 0.8); c.set_line_width(lw * 0.9)
        c.move_to(cx - s * 0.08, y); c.line_to(cx + s * 0.45, y); c.stroke()
