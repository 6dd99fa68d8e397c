"""Drawing helpers shared by every sprite: colours, rounded shapes, glossy fills, soft shadows and
outlined text, all over pycairo. One look everywhere: saturated fills, a thick dark-navy outline,
a light top highlight and a soft drop shadow."""
import math

import cairo
import numpy as np

INK = (0.09, 0.12, 0.25)          # the outline colour of every shape
WHITE = (1.0, 1.0, 1.0)
FONT = "DejaVu Sans"              # the game's own font (fonts-dejavu-core)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def rgb(col):
    return col[:3]


def shade(col, f):
    """f < 1 darkens, f > 1 lightens toward white."""
    r, g, b = col[:3]
    if f <= 1:
        return (r * f, g * f, b * f)
    t = f - 1
    return (r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t)


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


# Palette: one hue family per role.
BLUE = hexc("2f8cff")
GREEN = hexc("45c93a")
ORANGE = hexc("ff9a1f")
RED = hexc("ff4459")
YELLOW = hexc("ffd12a")
PURPLE = hexc("9b5cff")
CYAN = hexc("22d3ee")
PINK = hexc("ff6fb5")
GREY = hexc("9aa4b8")
CREAM = hexc("fff7e6")
NAVY = hexc("23305e")
GOLD = hexc("ffc21a")
TAXI = (1.0, 0.80, 0.08)


class Canvas:
    """One sprite's surface and context."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.c = cairo.Context(self.surf)
        self.c.set_line_join(cairo.LINE_JOIN_ROUND)
        self.c.set_line_cap(cairo.LINE_CAP_ROUND)

    # -- soft shadow: draw the path into an alpha layer, blur it, composite it under what follows
    def shadow(self, path, dx=0.0, dy=6.0, blur=8.0, alpha=0.35, col=(0.05, 0.07, 0.18)):
        layer = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        lc = cairo.Context(layer)
        lc.set_matrix(self.c.get_matrix())
        lc.translate(dx, dy)
        path(lc)
        lc.set_source_rgba(0, 0, 0, 1)
        lc.fill()
        layer.flush()
        a = np.ndarray((self.h, layer.get_stride() // 4, 4), dtype=np.uint8, buffer=layer.get_data())
        alpha_ch = a[:, :self.w, 3].astype(np.float32) / 255.0
        alpha_ch = blur_array(alpha_ch, blur) * alpha
        mask = cairo.ImageSurface(cairo.FORMAT_A8, self.w, self.h)
        m = np.ndarray((self.h, mask.get_stride()), dtype=np.uint8, buffer=mask.get_data())
        m[:, :self.w] = np.clip(alpha_ch * 255.0 + 0.5, 0, 255).astype(np.uint8)
        mask.mark_dirty()
        self.c.save()
        self.c.identity_matrix()   # the layer is already in device pixels
        self.c.set_source_rgb(*col[:3])
        self.c.mask_surface(mask, 0, 0)
        self.c.restore()

    def glow(self, path, col, blur=10.0, alpha=0.8):
        self.shadow(path, 0, 0, blur, alpha, col)


def blur_array(img, radius):
    """Three box-blur passes, close to a gaussian of the given radius."""
    r = max(1, int(radius / 1.7))
    out = img
    for _ in range(3):
        out = _box(out, r, 0)
        out = _box(out, r, 1)
    return out


def _box(img, r, axis):
    pad = [(0, 0), (0, 0)]
    pad[axis] = (r + 1, r)
    p = np.pad(img, pad, mode="constant")
    cs = np.cumsum(p, axis=axis, dtype=np.float64)
    n = img.shape[axis]
    hi = np.take(cs, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(cs, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


# -- paths ------------------------------------------------------------------------------------
def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    c.close_path()


def circle(c, cx, cy, r):
    c.new_sub_path()
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.close_path()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.close_path()


def poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def star(c, cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(c, pts)


def rounded_poly(c, pts, r):
    """A closed polygon with rounded corners of radius r."""
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        if i == 0:
            c.move_to(*a)
        else:
            c.line_to(*a)
        c.curve_to(p1[0], p1[1], p1[0], p1[1], *b)
    c.close_path()


def burst(c, cx, cy, ro, ri, n, rot=0.0):
    star(c, cx, cy, ro, ri, n, rot)


# -- fills ------------------------------------------------------------------------------------
def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(t, *col)
        else:
            g.add_color_stop_rgb(t, *col)
    return g


def rgrad(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for t, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(t, *col)
        else:
            g.add_color_stop_rgb(t, *col)
    return g


def body_grad(y0, y1, col):
    """The standard fill of a coloured shape: light at the top, full colour, darker at the foot."""
    return vgrad(y0, y1, [(0, shade(col, 1.35)), (0.45, rgb(col)), (1, shade(col, 0.78))])


def fill_stroke(c, path, fill, lw, stroke=INK):
    path(c)
    c.set_source(fill) if isinstance(fill, cairo.Pattern) else c.set_source_rgba(*fill[:3], fill[3] if len(fill) > 3 else 1)
    c.fill_preserve()
    c.set_line_width(lw)
    c.set_source_rgba(*stroke[:3], stroke[3] if len(stroke) > 3 else 1)
    c.stroke()


def fill(c, path, fill):
    path(c)
    c.set_source(fill) if isinstance(fill, cairo.Pattern) else c.set_source_rgba(*fill[:3], fill[3] if len(fill) > 3 else 1)
    c.fill()


def highlight(c, x, y, w, h, r, alpha=0.45):
    """The glossy cap: a white band over the top part of a shape, fading downwards."""
    rrect(c, x, y, w, h, r)
    c.set_source(vgrad(y, y + h, [(0, (1, 1, 1, alpha)), (1, (1, 1, 1, 0.0))]))
    c.fill()


def gloss_circle(c, cx, cy, r, alpha=0.5):
    ellipse(c, cx, cy - r * 0.42, r * 0.72, r * 0.42)
    c.set_source(vgrad(cy - r * 0.84, cy, [(0, (1, 1, 1, alpha)), (1, (1, 1, 1, 0.0))]))
    c.fill()


def text(c, s, cx, cy, size, col, outline=INK, lw=None, slant=False, grad=None, shadow=True):
    """Bold outlined text centred on (cx, cy)."""
    c.save()
    c.select_font_face(FONT, cairo.FONT_SLANT_OBLIQUE if slant else cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    xb, yb, tw, th, xa, ya = c.text_extents(s)
    x = cx - tw / 2 - xb
    y = cy - th / 2 - yb
    lw = size * 0.16 if lw is None else lw
    if shadow:
        c.move_to(x, y + size * 0.07)
        c.text_path(s)
        c.set_line_width(lw)
        c.set_source_rgba(*outline[:3], 1)
        c.stroke_preserve()
        c.fill()
        c.new_path()
    c.move_to(x, y)
    c.text_path(s)
    c.set_line_width(lw)
    c.set_source_rgba(*outline[:3], 1)
    c.stroke_preserve()
    if grad is not None:
        c.set_source(vgrad(y + yb, y + yb + th, grad))
    else:
        c.set_source_rgba(*col[:3], 1)
    c.fill()
    c.restore()
    return tw


def text_width(c, s, size):
    c.save()
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    w = c.text_extents(s)[2]
    c.restore()
    return w
