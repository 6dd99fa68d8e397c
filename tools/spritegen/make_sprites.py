#!/usr/bin/python3
"""Writes the game's sprite atlas, assets/Resources/Atlas/ (pages ui_N.png with ui_N.json and
index.json, and the same pages at half size for small screens: ui_N@half.png with ui_N@half.json
and index@half.json), the menu backdrop texture assets/Resources/Textures/UI/bg_menu.png, the contact sheet
docs/ui/sprites.png and the mock screens docs/ui/sprites-demo.png.

Run with Debian's python3 and its python3-cairo and python3-numpy packages:
    /usr/bin/python3 tools/spritegen/make_sprites.py
The build does not run this: the pages are committed. Run it after changing a drawing here and
commit the results. Every sprite is drawn at its size on a 1080 x 1920 reference screen.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atlas  # noqa: E402
import demo  # noqa: E402
import groups  # noqa: E402
import hud  # noqa: E402
import icons  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def main():
    icons.register()
    ui.register()
    ui.register_extras()
    hud.register()
    groups.assign(atlas.REGISTRY)
    atlas.render_all()
    out = os.path.join(ROOT, "assets", "Resources", "Atlas")
    sizes = atlas.write_atlas(out)
    atlas.write_contact_sheet(os.path.join(ROOT, "docs", "ui", "sprites.png"))
    demo.write_demo(os.path.join(ROOT, "docs", "ui", "sprites-demo.png"))
    # The scrolling menu backdrop is a raw image whose texture rect moves: it needs a texture of
    # its own that repeats, so the tile is also written outside the atlas.
    tile = next(s for s in atlas.REGISTRY if s.name == "UI/bg_tile")
    os.makedirs(os.path.join(ROOT, "assets", "Resources", "Textures", "UI"), exist_ok=True)
    tile.surf.write_to_png(os.path.join(ROOT, "assets", "Resources", "Textures", "UI", "bg_menu.png"))
    with open(os.path.join(ROOT, "docs", "ui", "sprite-names.txt"), "w") as f:
        for s in sorted(atlas.REGISTRY, key=lambda s: s.name):
            f.write(f"{s.name}\t{s.w}x{s.h}\t{'invented' if s.invented else 'named by the game'}\n")
    print(f"make_sprites: {len(atlas.REGISTRY)} sprites on {len(sizes)} pages "
          + ", ".join(f"{w}x{h}" for w, h in sizes))


if __name__ == "__main__":
    main()
