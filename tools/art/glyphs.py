"""The game's text face: the printable ASCII glyphs of DejaVu Sans Bold in a 20-pixel cell, as a C++ header.

    /usr/bin/python3 tools/art/glyphs.py [--out FILE]

The game draws its text itself from this header (src/gfx/text_face.h), so it
needs no font library when it runs and shows the same pixels everywhere.
The face is opened at the largest pixel size whose line (ascender to
descender) fits the cell, and each glyph is rendered once by FreeType with
its hinting, anti-aliased, as coverage from 0 (paper) to 255 (ink).  Glyphs
are set side by side at their hinted advances, without kerning.
"""

import argparse
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CELL_HEIGHT = 20
FIRST, LAST = 32, 126

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(REPO, "src", "gfx", "text_face.h")


def _tables(path):
    """The font file's tables by tag, as raw bytes."""
    data = open(path, "rb").read()
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for i in range(count):
        tag, _checksum, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag.decode("ascii")] = data[offset:offset + length]
    return tables


# FreeType's 16.16 fixed-point arithmetic, which scales the font's units to
# 26.6 pixels (1/64 pixel).
def _div_fix(a, b):
    return (a * 65536 + b // 2) // b


def _mul_fix(a, b):
    product = (abs(a) * abs(b) + 0x8000) >> 16
    return product if (a < 0) == (b < 0) else -product


def _ceil_pixels(x):
    return (x + 63) >> 6


def line_metrics(path, size):
    """(line height, baseline) in whole pixels at `size` pixels per em, rounded up as FreeType does."""
    tables = _tables(path)
    units_per_em = struct.unpack_from(">H", tables["head"], 18)[0]
    ascender, descender = struct.unpack_from(">hh", tables["hhea"], 4)
    scale = _div_fix(size * 64, units_per_em)
    return _ceil_pixels(_mul_fix(ascender - descender, scale)), _ceil_pixels(_mul_fix(ascender, scale))


def face_size(path, cell_height):
    """The largest pixel size whose line fits `cell_height` rows."""
    fitting = [s for s in range(1, 4 * cell_height + 1) if line_metrics(path, s)[0] <= cell_height]
    if not fitting:
        raise ValueError(f"{path}: no size fits a cell of {cell_height} pixels")
    return max(fitting)


def render_glyphs(path=FACE, cell_height=CELL_HEIGHT):
    """(size, baseline, glyphs): per character a dict of left, top, width, height, advance and coverage rows."""
    size = face_size(path, cell_height)
    baseline = line_metrics(path, size)[1]
    # The basic layout takes FreeType's hinted advance, a whole pixel.
    font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
    glyphs = []
    for code in range(FIRST, LAST + 1):
        ch = chr(code)
        origin = (2 * size, 3 * size)
        canvas = Image.new("L", (5 * size, 5 * size), 0)
        ImageDraw.Draw(canvas).text(origin, ch, font=font, fill=255, anchor="ls")
        advance = font.getlength(ch)
        if advance != int(advance):
            raise ValueError(f"{ch!r}: advance {advance} is not a whole pixel")
        box = canvas.getbbox()
        if box is None:
            glyph = {"left": 0, "top": 0, "width": 0, "height": 0, "rows": []}
        else:
            left, upper, right, lower = box
            rows = [[canvas.getpixel((x, y)) for x in range(left, right)] for y in range(upper, lower)]
            glyph = {"left": left - origin[0], "top": baseline - (origin[1] - upper),
                     "width": right - left, "height": lower - upper, "rows": rows}
            if glyph["top"] < 0 or glyph["top"] + glyph["height"] > cell_height:
                raise ValueError(f"{ch!r}: the ink leaves the {cell_height}-pixel cell")
        glyph["advance"] = int(advance)
        glyphs.append(glyph)
    return size, baseline, glyphs


def _name(code):
    if code == 32:
        return "space"
    ch = chr(code)
    return "'" + ("\\" + ch if ch in "'\\" else ch) + "'"


def source(path=FACE, cell_height=CELL_HEIGHT):
    """The text of src/gfx/text_face.h."""
    size, baseline, glyphs = render_glyphs(path, cell_height)
    out = [
        f"// The game's text face: {os.path.basename(path)} at {size} pixels in a {cell_height}-pixel cell, made",
        "// by tools/art/glyphs.py (regenerate with `make art`; never edit by hand).",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "namespace gfx::face {",
        "",
        "// Where a glyph's ink lies and how far the pen moves on after it.",
        "struct Glyph {",
        "  int left;   // the ink's first column, counted from the pen (may be negative)",
        "  int top;    // the ink's first row, counted from the top of the cell",
        "  int width;  // the ink's box; 0 x 0 for a glyph without ink",
        "  int height;",
        "  int advance;  // from this glyph's pen position to the next one's",
        "  int offset;   // where the ink's coverage starts in kCoverage, row by row",
        "};",
        "",
        f"inline constexpr int kCellHeight = {cell_height};",
        f"inline constexpr int kBaseline = {baseline};  // the row the letters stand on",
        f"inline constexpr int kFirstCharacter = {FIRST};",
        f"inline constexpr int kLastCharacter = {LAST};",
        "",
        "// clang-format off",
        f"inline constexpr std::array<Glyph, {LAST - FIRST + 1}> kGlyphs = {{{{",
        "  // left, top, width, height, advance, offset",
    ]
    offset = 0
    for code, g in zip(range(FIRST, LAST + 1), glyphs):
        fields = f"{g['left']}, {g['top']}, {g['width']}, {g['height']}, {g['advance']}, {offset}"
        out.append(f"  {{{fields}}},{' ' * max(1, 24 - len(fields))}// {_name(code)}")
        offset += g["width"] * g["height"]
    out += [
        "}};",
        "",
        "// Ink coverage of each glyph, row by row: 0 is paper, 255 solid ink.",
        f"inline constexpr std::array<std::uint8_t, {offset}> kCoverage = {{{{",
    ]
    for code, g in zip(range(FIRST, LAST + 1), glyphs):
        if not g["rows"]:
            continue
        out.append(f"  // {_name(code)}")
        for row in g["rows"]:
            out.append("  " + "".join(f"{v:3d}," for v in row))
    out += [
        "}};",
        "// clang-format on",
        "",
        "}  // namespace gfx::face",
        "",
    ]
    return "\n".join(out)


def write(path=HEADER):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(source())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=HEADER, help="the header to write")
    args = parser.parse_args()
    write(args.out)
    print(f"wrote the text face to {args.out}")


if __name__ == "__main__":
    sys.exit(main())
