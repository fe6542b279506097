"""The game's icon: one 32 x 32 drawing for the window and the desktop.

The drawing below is the only source of the icon. From it the generator
writes the C++ table the program builds its window icon from
(src/app/icon_art.inc) and the desktop's icons at 16 to 256 pixels
(desktop/icons/). Whole multiples of 32 are enlarged pixel for pixel; the
other sizes are area-averaged from the drawing.
"""

import os

from PIL import Image

SIZE = 32

# symbol -> (ARGB, what it paints)
PALETTE = [
    (".", 0x00000000, "clear"),
    ("k", 0xFF1E2414, "outline"),
    ("d", 0xFF3F4A22, "olive shade"),
    ("g", 0xFF6B7A35, "olive body"),
    ("l", 0xFF9DAE5A, "olive light"),
    ("c", 0xFF9FD8F0, "canopy glass"),
    ("w", 0xFFF4F4F0, "glint, roundel white"),
    ("r", 0xFFC8281E, "roundel red"),
    ("y", 0xFFF0C020, "propeller tips"),
    ("s", 0xFF8C8C8C, "propeller disc"),
    ("o", 0xFFF08020, "exhaust flame"),
]

# The ground-attack plane in side view, flying to the right.
ART = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..kkk...........................",
    "..kgdk..........kkkkk...........",
    "..kggdk........kccwcck..........",
    "..kgggdk......kcccwccck.......y.",
    "..kggggdk....kcccccccck.......s.",
    "..kgggggdkkkkkkkkkkkkkkkkkkk.ks.",
    "..kllllllllllllllllllllllllkkks.",
    ".kgggggggggggggwwwggggggggggkkks",
    ".kggggggggggggwrrrwggggggggggkks",
    ".kdgggggggggggwrrrwgggggggggkkks",
    "..kddddddddgggwrrrwggggggggkk.s.",
    "...kkkkkdkkkdddwwwdddddddkkk..s.",
    "....okk..kglllllllllllgk......s.",
    "...oo.....kkddddddddddk.......y.",
    "...........kkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]

# The sizes of the desktop's icon theme (hicolor) the game installs.
DESKTOP_SIZES = (16, 24, 32, 48, 64, 128, 256)


def check_drawing():
    symbols = {symbol for symbol, _argb, _what in PALETTE}
    if len(ART) != SIZE:
        raise ValueError(f"the icon has {len(ART)} rows, not {SIZE}")
    for y, row in enumerate(ART):
        if len(row) != SIZE or not set(row) <= symbols:
            raise ValueError(f"icon row {y}: needs {SIZE} symbols from the palette")


def drawing():
    """The 32 x 32 drawing as an RGBA image."""
    check_drawing()
    colours = {symbol: argb for symbol, argb, _what in PALETTE}
    img = Image.new("RGBA", (SIZE, SIZE))
    for y, row in enumerate(ART):
        for x, symbol in enumerate(row):
            argb = colours[symbol]
            img.putpixel((x, y), ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24))
    return img


def at_size(size):
    """The drawing at SIZE x SIZE pixels."""
    img = drawing()
    if size % SIZE == 0:
        return img.resize((size, size), Image.NEAREST)
    # Area-average from a pixel-for-pixel enlargement, with premultiplied
    # alpha so that clear pixels lend no colour to the edges.
    big = img.resize((SIZE * 8, SIZE * 8), Image.NEAREST).convert("RGBa")
    return big.resize((size, size), Image.BOX).convert("RGBA")


# The page's icons (src/web/icons/): the drawing on a clear ground at the
# sizes a browser asks for, and "maskable" on the game's navy, the plane
# inside the middle circle that any mask a phone cuts keeps; the favicon
# and Apple's home-screen icon (which has no clear pixels).
WEB_NAVY = (32, 44, 66, 255)
WEB_ICONS = [
    # file, size, on navy, scale of the drawing (0: the whole drawing fills it)
    ("icon-192.png", 192, False, 0),
    ("icon-512.png", 512, False, 0),
    ("maskable-192.png", 192, True, 4),
    ("maskable-512.png", 512, True, 10),
    ("apple-touch-icon.png", 180, True, 4),
    ("favicon-32.png", 32, False, 0),
]


def on_navy(size, scale):
    """The drawing's plane, SCALE times enlarged, in the middle of a navy square."""
    img = drawing()
    plane = img.crop(img.getbbox())
    plane = plane.resize((plane.width * scale, plane.height * scale), Image.NEAREST)
    square = Image.new("RGBA", (size, size), WEB_NAVY)
    square.alpha_composite(plane, ((size - plane.width) // 2, (size - plane.height) // 2))
    return square


def web_icon(size, navy, scale):
    return on_navy(size, scale) if navy else at_size(size)


def write_web(folder):
    """Writes the page's icons into FOLDER."""
    os.makedirs(folder, exist_ok=True)
    for name, size, navy, scale in WEB_ICONS:
        web_icon(size, navy, scale).save(os.path.join(folder, name), optimize=False)


def cpp_table():
    """The drawing as the C++ source the program builds its window icon from."""
    lines = [
        "// The window icon's drawing: written by tools/art/generate.py from",
        "// tools/art/icon.py. Change the drawing there and regenerate.",
        "constexpr PaletteEntry kPalette[] = {",
    ]
    for symbol, argb, what in PALETTE:
        lines.append(f"    {{'{symbol}', 0x{argb:08X}}},  // {what}")
    lines.append("};")
    lines.append("")
    lines.append("constexpr std::string_view kArt[kIconSize] = {")
    for row in ART:
        lines.append(f'    "{row}",')
    lines.append("};")
    return "\n".join(lines) + "\n"


def icon_file_name(size):
    return f"{size}x{size}.png"


def write_all(icon_dir, cpp_file):
    """Writes the desktop icons into ICON_DIR and the C++ table into CPP_FILE."""
    os.makedirs(icon_dir, exist_ok=True)
    for size in DESKTOP_SIZES:
        at_size(size).save(os.path.join(icon_dir, icon_file_name(size)), optimize=False)
    with open(cpp_file, "w", encoding="utf-8") as f:
        f.write(cpp_table())
