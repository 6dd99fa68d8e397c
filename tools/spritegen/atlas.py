"""The sprite registry, the atlas packer and the writers of the pages, their JSON and the contact
sheet."""
import json
import math
import os

import cairo
import numpy as np

from draw import Canvas, INK, text, rrect, vgrad

PAD = 2          # pixels of extruded edge around every sprite on its page
PAGE = 2048      # largest page side
HALF = "@half"   # suffix of the half-scale pages (small screens draw those)


class Sprite:
    def __init__(self, name, w, h, fn, border=(0, 0, 0, 0), invented=True, fit=1.0):
        self.name, self.w, self.h, self.fn = name, w, h, fn
        self.fit = fit                # drawing scaled about the centre, to keep it off the edges
        self.border = tuple(border)   # left, bottom, right, top
        self.invented = invented
        self.surf = None
        self.group = ""
        self.cluster = None           # sprites of one cluster go on one page (a skeleton's)
        self.page = self.x = self.y = None


REGISTRY = []


def add(name, w, h, fn, border=(0, 0, 0, 0), invented=True, fit=1.0):
    if any(s.name == name for s in REGISTRY):
        raise SystemExit(f"spritegen: sprite {name} twice")
    l, b, r, t = border
    if l + r > w or b + t > h:
        raise SystemExit(f"spritegen: {name}: border {border} does not fit {w}x{h}")
    REGISTRY.append(Sprite(name, w, h, fn, border, invented, fit))


def render_all():
    for s in REGISTRY:
        cv = Canvas(s.w, s.h)
        if s.fit != 1.0:
            cv.c.translate(s.w / 2, s.h / 2)
            cv.c.scale(s.fit, s.fit)
            cv.c.translate(-s.w / 2, -s.h / 2)
        s.fn(cv)
        s.surf = cv.surf
        s.surf.flush()


def pack(sprites):
    """Each group on pages of its own, in the order the groups first appear in `GROUP_ORDER`;
    returns the pages' sizes and groups."""
    sizes, groups = [], []
    for g in GROUP_ORDER:
        members = [s for s in sprites if s.group == g]
        if not members:
            continue
        first = len(sizes)
        for w, h in pack_group(members):
            sizes.append((w, h))
            groups.append(g)
        for s in members:
            s.page += first
    if any(s.group not in GROUP_ORDER for s in sprites):
        raise SystemExit("spritegen: a sprite without a known group")
    return sizes, groups


GROUP_ORDER = ["stage", "menu"]


def pack_group(sprites):
    """Shelf packing, tallest first, onto pages of at most PAGE x PAGE. A page is as wide as a
    power of two and as tall as a multiple of 64 pixels that hold its sprites (the last page of a
    group is mostly shorter). When that splits a cluster over pages, the clusters' sprites are
    packed first, onto the first page."""
    sizes = pack_shelves(sprites, first=False)
    split = {s.cluster for s in sprites if s.cluster} - {
        c for c in {s.cluster for s in sprites if s.cluster} if len({s.page for s in sprites if s.cluster == c}) == 1}
    return pack_shelves(sprites, first=True) if split else sizes


def pack_shelves(sprites, first):
    order = sorted(sprites, key=lambda s: (first and s.cluster is None, -(s.h + 2 * PAD), -(s.w + 2 * PAD), s.name))
    pages = []   # each: list of shelves [y, height, x_used]; sprites placed
    for s in order:
        cw, ch = s.w + 2 * PAD, s.h + 2 * PAD
        if cw > PAGE or ch > PAGE:
            raise SystemExit(f"spritegen: {s.name} is larger than a page")
        placed = False
        for pi, pg in enumerate(pages):
            for shelf in pg["shelves"]:
                if ch <= shelf[1] and shelf[2] + cw <= PAGE:
                    s.page, s.x, s.y = pi, shelf[2] + PAD, shelf[0] + PAD
                    shelf[2] += cw
                    placed = True
                    break
            if placed:
                break
            top = pg["used"]
            if top + ch <= PAGE:
                pg["shelves"].append([top, ch, cw])
                pg["used"] = top + ch
                s.page, s.x, s.y = pi, PAD, top + PAD
                placed = True
                break
        if not placed:
            pages.append({"shelves": [[0, ch, cw]], "used": ch})
            s.page, s.x, s.y = len(pages) - 1, PAD, PAD
    sizes = []
    for pi, pg in enumerate(pages):
        right = max(s.x + s.w + PAD for s in sprites if s.page == pi)
        bottom = max(s.y + s.h + PAD for s in sprites if s.page == pi)
        sizes.append((pow2(right), min(PAGE, (bottom + 63) // 64 * 64)))
    return sizes


def pow2(n):
    return 1 << max(0, math.ceil(math.log2(n)))


def write_atlas(out_dir, prefix="ui"):
    sizes, groups = pack(REGISTRY)
    os.makedirs(out_dir, exist_ok=True)
    for f in os.listdir(out_dir):
        if (f.startswith(prefix + "_") or f == "index" + HALF + ".json") and (f.endswith(".png") or f.endswith(".json")):
            os.remove(os.path.join(out_dir, f))
    names = []
    for pi, (pw, ph) in enumerate(sizes):
        page = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
        c = cairo.Context(page)
        entries = {}
        for s in sorted((s for s in REGISTRY if s.page == pi), key=lambda s: s.name):
            # Extrude: the sprite's own edge pixels repeated PAD pixels outwards, so bilinear
            # sampling at the rect's edge never picks up a neighbour.
            pat = cairo.SurfacePattern(s.surf)
            pat.set_extend(cairo.EXTEND_PAD)
            pat.set_filter(cairo.FILTER_NEAREST)
            m = cairo.Matrix()
            m.translate(-s.x, -s.y)
            pat.set_matrix(m)
            c.set_operator(cairo.OPERATOR_SOURCE)
            c.rectangle(s.x - PAD, s.y - PAD, s.w + 2 * PAD, s.h + 2 * PAD)
            c.set_source(pat)
            c.fill()
            entries[s.name] = {"rect": [s.x, s.y, s.w, s.h], "border": list(s.border), "pivot": [0.5, 0.5]}
        name = f"{prefix}_{pi}"
        page.write_to_png(os.path.join(out_dir, name + ".png"))
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            json.dump({"texture": name + ".png", "group": groups[pi], "sprites": entries}, f, indent=1,
                      sort_keys=True)
            f.write("\n")
        names.append(name + ".json")
        # The same page at half size, for screens drawing the reference canvas at half scale or
        # less. Its JSON keeps the rects and borders in reference pixels; "scale" says how many
        # texels a reference pixel is, so the sprites lay out exactly as the full page's.
        page.flush()
        half_page(page).write_to_png(os.path.join(out_dir, name + HALF + ".png"))
        with open(os.path.join(out_dir, name + HALF + ".json"), "w") as f:
            json.dump({"texture": name + HALF + ".png", "group": groups[pi], "scale": 0.5, "sprites": entries}, f,
                      indent=1, sort_keys=True)
            f.write("\n")
    with open(os.path.join(out_dir, "index.json"), "w") as f:
        json.dump({"pages": names}, f, indent=1)
        f.write("\n")
    with open(os.path.join(out_dir, "index" + HALF + ".json"), "w") as f:
        json.dump({"pages": [n[:-len(".json")] + HALF + ".json" for n in names], "scale": 0.5}, f, indent=1)
        f.write("\n")
    return sizes


def half_page(page):
    """A page at half its size: each texel the mean of a 2 x 2 block. Cairo's pixels are
    premultiplied, so transparent edges average without dark fringes; the pages' sides are even
    (powers of two wide, multiples of 64 tall). A sprite's 2 px of extruded edge become 1 texel,
    enough for bilinear sampling inside its rect."""
    w, h = page.get_width(), page.get_height()
    a = np.ndarray((h, page.get_stride() // 4, 4), dtype=np.uint8, buffer=page.get_data())[:, :w, :]
    m = a.astype(np.uint32).reshape(h // 2, 2, w // 2, 2, 4).sum(axis=(1, 3))
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w // 2, h // 2)
    o = np.ndarray((h // 2, out.get_stride() // 4, 4), dtype=np.uint8, buffer=out.get_data())
    o[:, :w // 2, :] = ((m + 2) // 4).astype(np.uint8)
    out.mark_dirty()
    return out


def write_contact_sheet(path, cell=150, cols=12):
    """Every sprite scaled into a cell with its name below, on a checker so alpha shows."""
    sprites = sorted(REGISTRY, key=lambda s: s.name)
    label = 22
    rows = (len(sprites) + cols - 1) // cols
    W, H = cols * cell, rows * (cell + label) + 60
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
    c = cairo.Context(surf)
    c.set_source(vgrad(0, H, [(0, (0.30, 0.52, 0.86)), (1, (0.20, 0.30, 0.62))]))
    c.paint()
    text(c, f"Fare Rush sprite set: {len(sprites)} sprites", W / 2, 30, 28, (1, 1, 1), shadow=False)
    for i, s in enumerate(sprites):
        x, y = (i % cols) * cell, 60 + (i // cols) * (cell + label)
        c.save()
        rrect(c, x + 4, y + 4, cell - 8, cell - 8, 12)
        c.clip()
        for yy in range(0, cell, 15):
            for xx in range(0, cell, 15):
                v = 0.88 if ((xx + yy) // 15) % 2 == 0 else 0.78
                c.set_source_rgb(v, v, v + 0.04)
                c.rectangle(x + xx, y + yy, 15, 15)
                c.fill()
        sc = min((cell - 16) / s.w, (cell - 16) / s.h, 1.0)
        c.translate(x + cell / 2 - s.w * sc / 2, y + cell / 2 - s.h * sc / 2)
        c.scale(sc, sc)
        c.set_source_surface(s.surf, 0, 0)
        c.get_source().set_filter(cairo.FILTER_GOOD)
        c.paint()
        c.restore()
        c.save()
        c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        fs = 11
        c.set_font_size(fs)
        nm = s.name
        while c.text_extents(nm)[2] > cell - 4 and fs > 7:
            fs -= 0.5
            c.set_font_size(fs)
        w = c.text_extents(nm)[2]
        c.move_to(x + cell / 2 - w / 2, y + cell + 12)
        c.set_source_rgb(1, 1, 1)
        c.show_text(nm)
        c.restore()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)
