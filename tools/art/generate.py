#!/usr/bin/python3
"""Writes the game's 50 pictures into Data/, its text face into src/gfx/ and its icon (and, on request, a contact sheet).

    /usr/bin/python3 tools/art/generate.py [--out DIR] [--sheet FILE.png] [--glyphs FILE]

The icon goes to desktop/icons/ (the desktop's sizes) and src/app/icon_art.inc
(the window's, built into the program).

The output is the same byte for byte on every run: no clock, and every
random choice comes from a generator seeded with the picture's name.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw  # noqa: E402

import catalogue  # noqa: E402
import glyphs  # noqa: E402
import icon  # noqa: E402
import panels  # noqa: E402
import world  # noqa: E402
from pixels import FUCHSIA, bmp_bytes, font  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICON_DIR = os.path.join(REPO, "desktop", "icons")
ICON_SOURCE = os.path.join(REPO, "src", "app", "icon_art.inc")
WEB_ICON_DIR = os.path.join(REPO, "src", "web", "icons")

# file name -> builder, one for each file of the game's catalogue.  Builders
# that need other pictures (the help panel shows the targets) run last.
BUILDERS = {
    "bg.bmp": world.sky_tile,
    "bg_score.bmp": panels.score_panel,
    "bg_nscore.bmp": lambda: panels.plain(panels.STRIP_W, panels.STRIP_H),
    "bomb.bmp": world.bomb,
    "grass.bmp": world.grass,
    "bg_gameover.bmp": panels.game_over_panel,
    "bg_level.bmp": panels.level_panel,
    "bg_start.bmp": lambda: panels.start_button(False),
    "bg_start2.bmp": lambda: panels.start_button(True),
    "bg_exit.bmp": lambda: panels.exit_button(False),
    "bg_exit2.bmp": lambda: panels.exit_button(True),
    "bullet.bmp": world.bullet,
    "plane.bmp": world.plane,
    **{f"cloud0{i}.bmp": (lambda k: lambda: world.cloud(k))(i - 1) for i in range(1, 5)},
    **{f"n{i}.bmp": (lambda ch: lambda: panels.digit(ch))(str(i)) for i in range(10)},
    "n10.bmp": lambda: panels.digit("-"),
    "oil01.bmp": world.oil_intact,
    "oil02.bmp": world.oil_burst,
    "oil03.bmp": world.oil_flattened,
    "crate01.bmp": world.crate_intact,
    "crate02.bmp": world.crate_broken,
    "crate03.bmp": world.crate_burnt,
    "palm01.bmp": world.palm_1,
    "palm02.bmp": world.palm_2,
    "palm03.bmp": world.palm_3,
    "zenitka01.bmp": world.gun_alive,
    "zenitka02.bmp": world.gun_wreck,
    **{f"smoke0{i}.bmp": (lambda k: lambda: world.smoke(k))(i) for i in range(6)},
    "boom01.bmp": world.spiky_blast,
    "boom02.bmp": world.fireball,
    "bg_game.bmp": world.back_buffer,
    # The rotation targets (one file for both), as large as the catalogue has them.
    **{turn["target"]: (lambda size: lambda: panels.plain(*size))(turn["target_size"])
       for turn in catalogue.rotations().values()},
}

# The rotation sources: never drawn, but copied pixel by pixel into keyed
# targets, so they are painted on the key colour whatever the catalogue says.
ROTATION_SOURCES = set(catalogue.rotations())

# Pictures painted without a key colour: the sprites the game draws opaque.
OPAQUE = catalogue.drawn_opaque() - ROTATION_SOURCES


def build_all():
    """All 50 pictures as RGB images, by file name."""
    wanted = catalogue.files()
    if set(wanted) != set(BUILDERS) | {"bg_help.bmp"}:
        raise ValueError("the builders do not match the catalogue: missing %s, extra %s" % (
            sorted(set(wanted) - set(BUILDERS) - {"bg_help.bmp"}), sorted(set(BUILDERS) - set(wanted))))
    pictures = {name: build() for name, build in BUILDERS.items()}
    pictures["bg_help.bmp"] = panels.help_panel(pictures)
    for name, pic in pictures.items():
        if name not in OPAQUE and pic.getpixel((0, pic.size[1] - 1)) != FUCHSIA:
            raise ValueError(f"{name}: the bottom-left pixel must stay the key colour")
    return pictures


def write_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    pictures = build_all()
    for name in sorted(pictures):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bmp_bytes(pictures[name]))
    return pictures


def checkerboard(w, h, cell=8):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            c = (200, 200, 204) if (x // cell + y // cell) % 2 else (150, 150, 156)
            d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=c)
    return img


def contact_sheet(pictures, path):
    """Every picture enlarged on a checkerboard (the key colour shows the board), with its name."""
    label_font = font(12, bold=False)
    names = sorted(pictures, key=lambda n: (pictures[n].size[0] * pictures[n].size[1] > 40000, n))
    cells = []
    for name in names:
        pic = pictures[name]
        w, h = pic.size
        scale = max(1, min(6, 150 // max(w, h)))
        if max(w, h) > 400:
            pic = pic.resize((w // 4, h // 4), Image.NEAREST)
            w, h, scale = pic.size[0], pic.size[1], 1
        big = pic.resize((w * scale, h * scale), Image.NEAREST)
        board = checkerboard(*big.size)
        if name not in OPAQUE:
            key = pic.getpixel((0, h - 1))
            m = Image.new("L", big.size, 255)
            bp, mp = big.load(), m.load()
            for y in range(big.size[1]):
                for x in range(big.size[0]):
                    if bp[x, y] == key:
                        mp[x, y] = 0
            board.paste(big, (0, 0), m)
        else:
            board = big
        cells.append((name, board, scale))

    width, pad = 1300, 14
    x = y = pad
    row_h = 0
    placed = []
    for name, board, scale in cells:
        w, h = pictures[name].size
        cw, ch = max(board.size[0], round(label_font.getlength(f"{name} {w}x{h} x{scale}"))), board.size[1] + 18
        if x + cw > width - pad:
            x, y, row_h = pad, y + row_h + pad, 0
        placed.append((name, board, scale, x, y))
        x += cw + pad
        row_h = max(row_h, ch)
    sheet = Image.new("RGB", (width, y + row_h + pad), (44, 48, 58))
    d = ImageDraw.Draw(sheet)
    for name, board, scale, px, py in placed:
        sheet.paste(board, (px, py))
        w, h = pictures[name].size
        d.text((px, py + board.size[1] + 3), f"{name} {w}x{h} x{scale}", font=label_font, fill=(230, 230, 230))
    sheet.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(REPO, "Data"), help="folder for the BMP files")
    parser.add_argument("--sheet", help="also write a PNG contact sheet here")
    parser.add_argument("--glyphs", default=glyphs.HEADER, help="where the text face goes")
    args = parser.parse_args()
    pictures = write_all(args.out)
    if args.sheet:
        contact_sheet(pictures, args.sheet)
    glyphs.write(args.glyphs)
    icon.write_all(ICON_DIR, ICON_SOURCE)
    icon.write_web(WEB_ICON_DIR)
    print(f"wrote {len(pictures)} pictures to {args.out}, the text face to {args.glyphs}, "
          f"the icon to {ICON_DIR}, {WEB_ICON_DIR} and {ICON_SOURCE}")


if __name__ == "__main__":
    main()
