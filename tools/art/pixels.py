"""Pixel-art helpers shared by the picture builders: palette, masks, outlines, fonts, BMP output."""

import math
import random
import struct

from PIL import Image, ImageDraw, ImageFont

# Key colour of every transparent picture: the game takes the key from the
# bottom-left pixel, so transparent pictures keep that pixel this colour.
FUCHSIA = (255, 0, 255)

# Outlines are near-black, never (0, 0, 0): the game's flood fills stop at
# pure black, so a black pixel in the plane, the bomb or a digit would leave
# ghosts behind.
INK = (16, 16, 24)

# The palette: a bright daytime coast, olive war machines, warm wood and red
# steel.  Each ramp runs from shadow to highlight.
OLIVE = [(40, 48, 30), (62, 74, 44), (88, 104, 60), (118, 136, 78), (156, 172, 104)]
SAND = [(126, 92, 54), (170, 128, 76), (208, 168, 104), (232, 202, 140), (248, 230, 180)]
WOOD = [(72, 44, 26), (108, 68, 38), (148, 98, 52), (188, 134, 72), (222, 172, 104)]
RUST = [(84, 28, 26), (136, 42, 34), (184, 64, 44), (222, 100, 64), (246, 150, 108)]
STEEL = [(50, 56, 68), (82, 90, 104), (122, 132, 146), (166, 176, 188), (214, 222, 230)]
CHAR = [(30, 27, 30), (48, 43, 44), (70, 62, 58), (98, 86, 76), (128, 112, 96)]
FIRE = [(128, 32, 20), (204, 62, 22), (242, 132, 32), (255, 204, 64), (255, 246, 176)]
LEAF = [(24, 66, 40), (38, 98, 46), (64, 136, 52), (106, 174, 64), (158, 206, 92)]
BARK = [(78, 52, 36), (112, 78, 50), (150, 108, 68), (186, 144, 96)]
GLASS = [(46, 90, 128), (92, 156, 200), (168, 218, 242), (236, 250, 255)]
BELLY = [(108, 126, 140), (146, 166, 180), (186, 204, 214), (220, 232, 238)]
NAVY = [(20, 28, 44), (32, 44, 66), (48, 64, 94), (72, 92, 128), (104, 126, 164)]
BRASS = [(120, 84, 30), (178, 132, 48), (226, 184, 78), (252, 222, 134), (255, 244, 206)]
CREAM = (250, 240, 214)
SKY = [(104, 170, 226), (132, 196, 238), (168, 214, 244), (206, 232, 250)]
CLOUD = [(112, 150, 196), (186, 208, 232), (222, 234, 246), (250, 252, 255)]

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def font(size, bold=True, condensed=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(FONT_DIR + name + ".ttf", size)


def blank(w, h):
    """A fully transparent canvas."""
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def mask(w, h):
    return Image.new("L", (w, h), 0)


def ramp(colours, t):
    """Pick the ramp entry for a light value t in [0, 1] (hard steps: pixel-art shading)."""
    i = int(t * len(colours))
    return colours[max(0, min(len(colours) - 1, i))]


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def fill_mask(img, m, colour):
    """Paint every pixel set in mask m; colour is an RGB tuple or a function (x, y) -> RGB."""
    px = img.load()
    mp = m.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            if mp[x, y]:
                c = colour(x, y) if callable(colour) else colour
                if c is not None:
                    px[x, y] = tuple(c) + (255,)


def solid(img):
    """Mask of the painted pixels of a canvas."""
    w, h = img.size
    m = mask(w, h)
    src = img.load()
    mp = m.load()
    for y in range(h):
        for x in range(w):
            if src[x, y][3]:
                mp[x, y] = 255
    return m


def outline(img, colour=INK, diagonal=False):
    """Ring the painted shape with a one-pixel outline on its transparent side."""
    w, h = img.size
    src = img.load()
    ring = []
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for y in range(h):
        for x in range(w):
            if src[x, y][3]:
                continue
            for dx, dy in steps:
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and src[nx, ny][3]:
                    ring.append((x, y))
                    break
    for x, y in ring:
        src[x, y] = tuple(colour) + (255,)


def inner_edge(img, colour, m=None):
    """Darken the pixels of a shape that touch its outside (an inner outline)."""
    w, h = img.size
    src = img.load()
    inside = (m or solid(img)).load()
    edge = []
    for y in range(h):
        for x in range(w):
            if not inside[x, y]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < w and 0 <= ny < h) or not inside[nx, ny]:
                    edge.append((x, y))
                    break
    for x, y in edge:
        src[x, y] = tuple(colour) + (255,)


def paste(dst, src, x, y):
    """Copy the painted pixels of src onto dst with src's top-left at (x, y)."""
    dp = dst.load()
    sp = src.load()
    sw, sh = src.size
    dw, dh = dst.size
    for j in range(sh):
        for i in range(sw):
            p = sp[i, j]
            if p[3] and 0 <= x + i < dw and 0 <= y + j < dh:
                dp[x + i, y + j] = p[:3] + (255,) if len(p) == 4 else p


def put(img, x, y, colour):
    w, h = img.size
    if 0 <= x < w and 0 <= y < h:
        img.putpixel((x, y), tuple(colour) + (255,))


def disc_mask(m, cx, cy, r):
    """Set a filled circle into a mask, centred on pixel centres."""
    mp = m.load()
    w, h = m.size
    for y in range(h):
        for x in range(w):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                mp[x, y] = 255


def ellipse_mask(m, cx, cy, rx, ry):
    mp = m.load()
    w, h = m.size
    for y in range(h):
        for x in range(w):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                mp[x, y] = 255


def polygon_mask(m, points):
    ImageDraw.Draw(m).polygon(points, fill=255)


def sphere_light(cx, cy, r, lx=-0.55, ly=-0.65):
    """Light value in [0, 1] of a ball at (cx, cy) lit from the upper left."""
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))

    def light(x, y):
        dx = (x - cx) / r
        dy = (y - cy) / r
        d2 = dx * dx + dy * dy
        dz = math.sqrt(max(0.0, 1 - d2)) if d2 < 1 else 0.0
        return max(0.0, min(1.0, 0.15 + 0.85 * (dx * lx + dy * ly + dz * lz)))

    return light


def rng(name):
    """A random generator with a fixed seed per picture, so the output never changes."""
    return random.Random("vendra:" + name)


def draw_text(img, xy, text, fnt, fill, shadow=None, anchor="la"):
    """Text on an opaque part of a picture (the anti-aliasing blends with what is under it)."""
    d = ImageDraw.Draw(img)
    x, y = xy
    if shadow is not None:
        d.text((x + 1, y + 1), text, font=fnt, fill=tuple(shadow) + (255,), anchor=anchor)
    d.text((x, y), text, font=fnt, fill=tuple(fill) + (255,), anchor=anchor)


def flatten(img, background=FUCHSIA):
    """RGBA canvas -> RGB picture: unpainted pixels become the key colour."""
    w, h = img.size
    out = Image.new("RGB", (w, h), background)
    sp = img.load()
    op = out.load()
    for y in range(h):
        for x in range(w):
            p = sp[x, y]
            if p[3] >= 128:
                c = p[:3]
                # Painted pixels never take the two colours the game treats
                # specially (the key colour and the flood fills' black border).
                if c == FUCHSIA:
                    c = (250, 0, 250)
                elif c == (0, 0, 0):
                    c = INK
                op[x, y] = c
    return out


def bmp_bytes(img):
    """A 24-bit bottom-up BMP with a BITMAPINFOHEADER, the usual kind."""
    img = img.convert("RGB")
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    raw = img.tobytes()
    for y in range(h - 1, -1, -1):
        row = raw[y * w * 3:(y + 1) * w * 3]
        bgr = bytearray(len(row))
        bgr[0::3] = row[2::3]
        bgr[1::3] = row[1::3]
        bgr[2::3] = row[0::3]
        pixels += bgr + bytes(stride - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)
