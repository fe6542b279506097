#!/usr/bin/python3
"""Checks the game's pictures against the rules the game's drawing depends on.

    /usr/bin/python3 tools/art/check.py DATA_DIR
    /usr/bin/python3 tools/art/check.py --reproducible DATA_DIR

The first form checks every file: present, a 24-bit bottom-up BMP, the size
the game's placements need, the key colour where the game expects it, no
pure black where the game's flood fills would leave ghosts.  The second
regenerates the pictures into a temporary folder and compares them byte for
byte with DATA_DIR, and the text face (src/gfx/text_face.h) with the
generator's output.  Both print one line per failure, then "N passed, M failed",
and exit non-zero on any failure.
"""

import os
import struct
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))

import catalogue  # noqa: E402
from report import Report, check_regenerated  # noqa: E402

FUCHSIA = (255, 0, 255)
BLACK = (0, 0, 0)

DIGITS = [f"n{i}.bmp" for i in range(11)]

# The game's picture files, from its catalogue.
FILES = catalogue.files()

# name -> (width range, height range): the sizes the game's placements need.
SIZES = {
    "bg_game.bmp": ((800, 800), (600, 600)),
    "bg.bmp": ((60, 60), (44, 44)),
    "bg_help.bmp": ((160, 200), (270, 330)),
    "bg_start.bmp": ((98, 98), (27, 27)),
    "bg_start2.bmp": ((98, 98), (27, 27)),
    "bg_exit.bmp": ((41, 41), (25, 25)),
    "bg_exit2.bmp": ((41, 41), (25, 25)),
    "bullet.bmp": ((3, 3), (3, 3)),
    "bg_score.bmp": ((200, 240), (28, 44)),
    "bg_nscore.bmp": ((132, 200), (4, 40)),
    "bg_level.bmp": ((200, 240), (40, 60)),
    "bg_gameover.bmp": ((180, 220), (70, 90)),
    "grass.bmp": ((141, 141), (30, 30)),
    **{n: ((4, 12), (8, 24)) for n in DIGITS},
    **{f"zenitka0{i}.bmp": ((28, 36), (26, 30)) for i in (1, 2)},
    **{f"crate0{i}.bmp": ((20, 28), (28, 34)) for i in (1, 2, 3)},
    **{f"oil0{i}.bmp": ((16, 24), (28, 34)) for i in (1, 2, 3)},
    **{f"palm0{i}.bmp": ((32, 48), (52, 64)) for i in (1, 2, 3)},
    **{f"cloud0{i}.bmp": ((20, 75), (18, 40)) for i in (1, 2, 3, 4)},
    **{f"smoke0{i}.bmp": ((12, 28), (12, 28)) for i in range(6)},
    **{f"boom0{i}.bmp": ((32, 48), (32, 48)) for i in (1, 2)},
    # The turned sprites: the sources exactly the part the game turns, the
    # target as large as the catalogue has it.
    **{source: ((turn["turned"][0],) * 2, (turn["turned"][1],) * 2)
       for source, turn in catalogue.rotations().items()},
    **{turn["target"]: ((turn["target_size"][0],) * 2, (turn["target_size"][1],) * 2)
       for turn in catalogue.rotations().values()},
}

# The rotation sources are never drawn but copied pixel by pixel into keyed
# targets, so they are painted on the key colour.
ROTATION_SOURCES = set(catalogue.rotations())
# The pictures the game draws into (the number strip, the rotation targets)
# start as nothing but the key colour.
PLAIN = {"bg_nscore.bmp"} | {turn["target"] for turn in catalogue.rotations().values()}


def kind(name):
    """"opaque": drawn without a key colour; "keyed": drawn with the key colour
    of its bottom-left pixel; "plain": nothing but the key colour."""
    if name in PLAIN:
        return "plain"
    if name in catalogue.drawn_opaque() - ROTATION_SOURCES:
        return "opaque"
    return "keyed"

# The plane and bomb are copied into the rotation targets, and the digits
# into the number strip; those are cleared by fills that stop at black.
NO_BLACK = sorted(ROTATION_SOURCES) + ["bg_nscore.bmp"] + DIGITS


def bmp_header_ok(path):
    """A 24-bit, uncompressed, bottom-up BMP with a BITMAPINFOHEADER."""
    with open(path, "rb") as f:
        head = f.read(54)
    if len(head) < 54 or head[:2] != b"BM":
        return False
    size, _w, h, _planes, bits, compression = struct.unpack("<IiiHHI", head[14:34])
    return size == 40 and h > 0 and bits == 24 and compression == 0


def opaque_pixels(img):
    key = img.getpixel((0, img.size[1] - 1))
    return [(x, y) for y in range(img.size[1]) for x in range(img.size[0]) if img.getpixel((x, y)) != key]


def draw_keyed(dst, src, x0, y0):
    key = src.getpixel((0, src.size[1] - 1))
    for y in range(src.size[1]):
        for x in range(src.size[0]):
            c = src.getpixel((x, y))
            if c != key and 0 <= x0 + x < dst.size[0] and 0 <= y0 + y < dst.size[1]:
                dst.putpixel((x0 + x, y0 + y), c)


def flood_fill(img, seed, colour, border):
    """Border-mode seed fill through the four direct neighbours."""
    w, h = img.size
    if img.getpixel(seed) == border:
        return
    todo, seen = [seed], {seed}
    while todo:
        x, y = todo.pop()
        img.putpixel((x, y), colour)
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= n[0] < w and 0 <= n[1] < h and n not in seen and img.getpixel(n) != border:
                seen.add(n)
                todo.append(n)


def check_files(data, report):
    report.check(set(SIZES) == set(FILES), "check.py",
                 f"has a size for each picture of the catalogue (differs: {sorted(set(SIZES) ^ set(FILES))})")
    # The sounds beside them are tools/sound/check.py's.
    present = {n for n in os.listdir(data) if n.endswith(".bmp")} if os.path.isdir(data) else set()
    report.check(present <= set(FILES), "Data", f"holds no picture but the 50 (extra: {sorted(present - set(FILES))})")
    pics = {}
    for name in FILES:
        if name not in SIZES:
            continue
        (w0, w1), (h0, h1) = SIZES[name]
        path = os.path.join(data, name)
        if not report.check(os.path.isfile(path), name, "exists"):
            continue
        try:
            img = Image.open(path)
            img.load()
        except Exception as e:  # any decoding error is a failure of this file
            report.check(False, name, f"decodes ({e})")
            continue
        report.check(img.mode == "RGB" and bmp_header_ok(path), name, "is a 24-bit bottom-up BMP")
        img = img.convert("RGB")
        w, h = img.size
        if not report.check(w0 <= w <= w1 and h0 <= h <= h1, name,
                            f"size {w}x{h} within {w0}..{w1} x {h0}..{h1}"):
            continue
        pics[name] = img
        colours = {c for _n, c in img.getcolors(w * h)}
        if kind(name) == "keyed":
            report.check(img.getpixel((0, h - 1)) == FUCHSIA, name, "bottom-left pixel is fuchsia (the key colour)")
            report.check(colours != {FUCHSIA}, name, "shows something besides the key colour")
        elif kind(name) == "plain":
            report.check(colours == {FUCHSIA}, name, "is plain fuchsia")
        else:
            report.check(FUCHSIA not in colours, name, "drawn without a key, so it has no fuchsia")
        if name in NO_BLACK:
            report.check(BLACK not in colours, name, "has no pure black (0, 0, 0)")
    return pics


def check_relations(pics, report):
    digits = [pics[n] for n in DIGITS if n in pics]
    strip = pics.get("bg_nscore.bmp")
    if strip and len(digits) == len(DIGITS):
        tallest = max(d.size[1] for d in digits)
        report.check(strip.size[1] >= tallest + 2, "bg_nscore.bmp", "at least 2 pixels taller than the digits")
        # Write the longest number, then clear as the game does: the fill
        # from (2, 2) must wipe every digit and leave the key colour at the
        # bottom-left pixel.
        work = strip.copy()
        for k, ch in enumerate("-2147483648"):
            draw_keyed(work, pics["n10.bmp" if ch == "-" else f"n{ch}.bmp"], 12 * k, 0)
        report.check(work.getpixel((0, work.size[1] - 1)) == FUCHSIA, "bg_nscore.bmp",
                     "no digit covers the bottom-left pixel")
        flood_fill(work, (2, 2), FUCHSIA, BLACK)
        report.check(work.getcolors(work.size[0] * work.size[1]) == [(work.size[0] * work.size[1], FUCHSIA)],
                     "bg_nscore.bmp", "the fill from (2, 2) wipes a written number completely")

    for a, b in (("bg_start.bmp", "bg_start2.bmp"), ("bg_exit.bmp", "bg_exit2.bmp")):
        if a in pics and b in pics:
            w, h = pics[a].size
            changed = sum(pics[a].getpixel((x, y)) != pics[b].getpixel((x, y)) for y in range(h) for x in range(w))
            report.check(changed >= w * h // 4, b, "the lit button clearly differs (a quarter of its pixels or more)")

    gun = pics.get("zenitka01.bmp")
    if gun:
        report.check(gun.getpixel((16, 5)) != FUCHSIA, "zenitka01.bmp",
                     "covers the barrel's inner end at (16, 5)")

    for kind in ("crate", "oil"):
        names = [f"{kind}0{i}.bmp" for i in (1, 2, 3)]
        if not all(n in pics for n in names):
            continue
        rows = {n: [y for (_x, y) in opaque_pixels(pics[n])] for n in names}
        bottoms = {max(r) for r in rows.values()}
        h = pics[names[0]].size[1]
        report.check(len(bottoms) == 1 and min(bottoms) >= h - 3, names[0],
                     f"{kind} pictures share one bottom line near their lower edge")
        for wreck in names[1:]:
            report.check(min(rows[wreck]) > min(rows[names[0]]) + 4, wreck, "the wreck is lower than the intact target")

    smoke = [pics.get(f"smoke0{i}.bmp") for i in range(6)]
    if all(smoke):
        sizes = [s.size[0] * s.size[1] for s in smoke]
        light = []
        for s in smoke:
            px = [s.getpixel(p) for p in opaque_pixels(s)]
            light.append(sum(sum(c) for c in px) / (3 * len(px)))
        report.check(sizes == sorted(sizes) and sizes[-1] > sizes[0], "smoke00..05.bmp", "the puff grows")
        report.check(all(a < b for a, b in zip(light, light[1:])), "smoke00..05.bmp", "the puff fades to lighter grey")

    grass = pics.get("grass.bmp")
    if grass:
        w, h = grass.size
        holes = [(x, y) for y in range(h // 2, h) for x in range(w)
                 if grass.getpixel((x, y)) == FUCHSIA and (x, y) != (0, h - 1)]
        report.check(not holes, "grass.bmp", "its lower half is solid ground")


def check_reproducible(data, report):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import generate
    import glyphs

    committed = open(glyphs.HEADER, "rb").read() if os.path.isfile(glyphs.HEADER) else b""
    report.check(committed == glyphs.source().encode("ascii"), os.path.relpath(glyphs.HEADER, glyphs.REPO),
                 "matches the text face the generator makes byte for byte")
    check_regenerated(report, data, generate.write_all, FILES, "the 50 pictures")

    # The icon: the window's table byte for byte, the desktop's pictures
    # pixel for pixel (PNG compression may differ between library versions).
    import icon

    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "icon_art.inc")
        icon.write_all(tmp, source)
        same = os.path.isfile(generate.ICON_SOURCE) and \
            open(generate.ICON_SOURCE, "rb").read() == open(source, "rb").read()
        report.check(same, generate.ICON_SOURCE, "matches the icon drawing in tools/art/icon.py")
        for size in icon.DESKTOP_SIZES:
            name = icon.icon_file_name(size)
            path = os.path.join(generate.ICON_DIR, name)
            made = Image.open(os.path.join(tmp, name))
            same = os.path.isfile(path) and Image.open(path).mode == "RGBA" and \
                made.tobytes() == Image.open(path).convert("RGBA").tobytes()
            report.check(same, path, f"is the icon drawing at {size} x {size}")
        icon.write_web(tmp)
        for name, size, _navy, _scale in icon.WEB_ICONS:
            path = os.path.join(generate.WEB_ICON_DIR, name)
            made = Image.open(os.path.join(tmp, name))
            same = os.path.isfile(path) and Image.open(path).size == (size, size) and \
                made.tobytes() == Image.open(path).convert("RGBA").tobytes()
            report.check(same, path, f"is the page's icon made from the drawing at {size} x {size}")


def main(argv):
    args = [a for a in argv if a != "--reproducible"]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    report = Report()
    if "--reproducible" in argv:
        check_reproducible(args[0], report)
    else:
        check_relations(check_files(args[0], report), report)
    return report.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
