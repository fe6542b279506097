#!/usr/bin/python3
"""Checks that picture files appear at points of one window screenshot.

Usage: picture_check.py SCREENSHOT PICTURE X Y [--transparent] [--scale K]
                                   [--exclude X0,Y0,X1,Y1]... [--and PICTURE X Y [...]]...

Every pixel of PICTURE must appear unchanged at (X, Y) of SCREENSHOT. With
--transparent, pixels of the picture's key colour (its bottom-left pixel) are
skipped, as the game draws them see-through. --exclude skips a rectangle of
the screenshot (inclusive corners), where something is drawn over the picture.
With --scale K, every pixel of PICTURE must show as a block of K x K
screenshot pixels (the picture enlarged K times from (X, Y)).
Each --and starts another picture, checked on the same screenshot.
Exit status 0 when every picture is there, 1 when not (with a short report).
"""
import argparse
import sys

from PIL import Image


def check(shot: Image.Image, words: list) -> bool:
    parser = argparse.ArgumentParser(prog="picture_check.py SCREENSHOT")
    parser.add_argument("picture")
    parser.add_argument("x", type=int)
    parser.add_argument("y", type=int)
    parser.add_argument("--transparent", action="store_true")
    parser.add_argument("--exclude", action="append", default=[])
    parser.add_argument("--scale", type=int, default=1)
    args = parser.parse_args(words)

    picture = Image.open(args.picture).convert("RGB")
    key = picture.getpixel((0, picture.height - 1))
    excluded = [tuple(int(v) for v in text.split(",")) for text in args.exclude]

    compared = 0
    wrong = []
    for py in range(picture.height):
        for px in range(picture.width):
            colour = picture.getpixel((px, py))
            if args.transparent and colour == key:
                continue
            for k in range(args.scale * args.scale):
                sx = args.x + px * args.scale + k % args.scale
                sy = args.y + py * args.scale + k // args.scale
                if any(x0 <= sx <= x1 and y0 <= sy <= y1 for x0, y0, x1, y1 in excluded):
                    continue
                compared += 1
                seen = shot.getpixel((sx, sy)) if sx < shot.width and sy < shot.height else None
                if seen != colour:
                    wrong.append((sx, sy, colour, seen))
    if compared == 0:
        print(f"{args.picture}: no pixel to compare", file=sys.stderr)
        return False
    if wrong:
        sx, sy, colour, seen = wrong[0]
        print(f"{args.picture} at ({args.x}, {args.y}): {len(wrong)} of {compared} pixels differ, "
              f"first at ({sx}, {sy}): expected {colour}, seen {seen}", file=sys.stderr)
        return False
    return True


def main() -> int:
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    shot = Image.open(sys.argv[1]).convert("RGB")
    groups = [[]]
    for word in sys.argv[2:]:
        if word == "--and":
            groups.append([])
        else:
            groups[-1].append(word)
    results = [check(shot, group) for group in groups]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
