"""Lettered pictures: help panel, score, level and game-over panels, menu buttons, digits and blank targets."""

import math

from PIL import Image, ImageDraw

from pixels import (BRASS, CREAM, FUCHSIA, INK, NAVY, OLIVE, SKY, STEEL, blank, draw_text, flatten, font, mask,
                    outline, put)

# Digits: an 11 x 16 cell each (9 x 14 glyph inside a one-pixel outline),
# placed 12 pixels apart by the game, so neighbours keep a one-pixel gap.
DIGIT_W, DIGIT_H = 11, 16
STRIP_W, STRIP_H = 140, 20

# Glyphs for the score and level numbers, 9 x 14, '#' painted.  Drawn by hand
# so that they stay crisp at this size.
GLYPHS = {
    "0": [" ####### ", "#########", "###   ###", "###   ###", "###   ###", "###   ###", "###   ###",
          "###   ###", "###   ###", "###   ###", "###   ###", "###   ###", "#########", " ####### "],
    "1": ["   ####  ", "  #####  ", " ######  ", "### ###  ", "    ###  ", "    ###  ", "    ###  ",
          "    ###  ", "    ###  ", "    ###  ", "    ###  ", "    ###  ", " ########", " ########"],
    "2": [" ####### ", "#########", "###   ###", "      ###", "      ###", "     ####", "   ##### ",
          "  #####  ", " ####    ", "####     ", "###      ", "###      ", "#########", "#########"],
    "3": [" ####### ", "#########", "###   ###", "      ###", "      ###", "   ##### ", "   ##### ",
          "      ###", "      ###", "      ###", "###   ###", "###   ###", "#########", " ####### "],
    "4": ["    #### ", "   ##### ", "  ###### ", " ### ### ", "###  ### ", "###  ### ", "###  ### ",
          "#########", "#########", "     ### ", "     ### ", "     ### ", "     ### ", "     ### "],
    "5": ["#########", "#########", "###      ", "###      ", "###      ", "######## ", "#########",
          "      ###", "      ###", "      ###", "###   ###", "###   ###", "#########", " ####### "],
    "6": [" ####### ", "#########", "###   ###", "###      ", "###      ", "######## ", "#########",
          "###   ###", "###   ###", "###   ###", "###   ###", "###   ###", "#########", " ####### "],
    "7": ["#########", "#########", "###   ###", "      ###", "     ### ", "     ### ", "    ###  ",
          "    ###  ", "   ###   ", "   ###   ", "   ###   ", "   ###   ", "   ###   ", "   ###   "],
    "8": [" ####### ", "#########", "###   ###", "###   ###", "###   ###", " ####### ", " ####### ",
          "###   ###", "###   ###", "###   ###", "###   ###", "###   ###", "#########", " ####### "],
    "9": [" ####### ", "#########", "###   ###", "###   ###", "###   ###", "###   ###", "#########",
          " ########", "      ###", "      ###", "###   ###", "###   ###", "#########", " ####### "],
    "-": ["         ", "         ", "         ", "         ", "         ", "         ", "#########",
          "#########", "#########", "         ", "         ", "         ", "         ", "         "],
}

# Digit colours from top to bottom: warm white to gold.
DIGIT_TOP, DIGIT_BOTTOM = (255, 250, 228), (252, 206, 84)


def digit(ch):
    img = blank(DIGIT_W, DIGIT_H)
    rows = GLYPHS[ch]
    for j, row in enumerate(rows):
        for i, cell in enumerate(row):
            if cell == "#":
                t = j / (len(rows) - 1)
                c = tuple(round(DIGIT_TOP[k] + (DIGIT_BOTTOM[k] - DIGIT_TOP[k]) * t) for k in range(3))
                put(img, 1 + i, 1 + j, c)
    outline(img, INK, diagonal=True)
    img.putpixel((0, DIGIT_H - 1), (0, 0, 0, 0))
    return flatten(img)


def plain(w, h):
    """A picture of nothing but the key colour (the number strip, the rotation target)."""
    return Image.new("RGB", (w, h), FUCHSIA)


# ---------------------------------------------------------------- plates

def plate(w, h, radius=4, fill=NAVY, trim=BRASS):
    """A rounded navy plate with a brass rim; the corners stay transparent."""
    img = blank(w, h)
    px = img.load()

    def inside(x, y, inset):
        r = radius - inset
        x0, y0, x1, y1 = inset, inset, w - 1 - inset, h - 1 - inset
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.8

    for y in range(h):
        for x in range(w):
            if not inside(x, y, 0):
                continue
            if not inside(x, y, 1):
                c = INK
            elif not inside(x, y, 2):
                c = trim[3] if y < h / 2 else trim[1]
            elif not inside(x, y, 3):
                c = trim[0]
            else:
                t = (y - 3) / max(1, h - 7)
                c = fill[2] if t < 0.08 else fill[1] if t < 0.85 else fill[0]
            px[x, y] = c + (255,)
    return img


def well(img, x0, y0, x1, y1):
    """A recessed dark field for numbers."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if (x in (x0, x1)) and (y in (y0, y1)):
                continue
            c = NAVY[0]
            if y == y0 or x == x0:
                c = INK
            elif y == y1 or x == x1:
                c = NAVY[3]
            put(img, x, y, c)


def label(img, xy, text, size, colour=BRASS[3], anchor="lm"):
    draw_text(img, xy, text, font(size), colour, shadow=INK, anchor=anchor)


def score_panel():
    """Score panel: the label in its first 75 pixels, a well from x 76 for the digits at (80, 8)."""
    img = plate(220, 32)
    label(img, (10, 16), "SCORE", 15)
    well(img, 76, 4, 215, 27)
    return flatten(img)


def star(img, cx, cy, r_out, r_in, colour, edge):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m = mask(*img.size)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    mp = m.load()
    px = img.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            if mp[x, y]:
                px[x, y] = (colour if x <= cx else edge) + (255,)


def level_panel():
    """Level panel: "LEVEL" in its first 70 pixels, the number at (75, 10); a winged star on the right."""
    img = plate(220, 50)
    label(img, (9, 18), "LEVEL", 17)
    # Wings and star: the squadron badge, so the panel reads well on its own.
    cx, cy = 174, 25
    d = ImageDraw.Draw(img)
    for k in range(4):
        y = cy - 3 + k * 3
        d.line([(cx - 14, y), (cx - 34 + k * 5, y + 4 - k)], fill=BRASS[2 + (k == 0)] + (255,), width=2)
        d.line([(cx + 14, y), (cx + 34 - k * 5, y + 4 - k)], fill=BRASS[2 + (k == 0)] + (255,), width=2)
    d.ellipse([cx - 12, cy - 12, cx + 12, cy + 12], fill=INK + (255,))
    d.ellipse([cx - 11, cy - 11, cx + 11, cy + 11], fill=BRASS[1] + (255,))
    d.ellipse([cx - 9, cy - 9, cx + 9, cy + 9], fill=NAVY[2] + (255,))
    star(img, cx, cy, 8.5, 3.6, BRASS[4], BRASS[2])
    d.line([(10, 31), (128, 31)], fill=BRASS[1] + (255,))
    draw_text(img, (10, 38), "GROUND ATTACK SQUADRON", font(8, condensed=True), STEEL[4], anchor="lm")
    return flatten(img)


def game_over_panel():
    img = plate(200, 80, radius=6)
    label(img, (100, 32), "GAME OVER", 26, colour=(255, 138, 76), anchor="mm")
    draw_text(img, (100, 60), "Click or press Enter", font(11, bold=False), CREAM, anchor="mm")
    return flatten(img)


# ---------------------------------------------------------------- menu buttons

def button(w, h, text, size, lit):
    """A bevelled button: olive at rest, bright brass with markers when the pointer is over it."""
    tone = BRASS if lit else OLIVE
    img = Image.new("RGBA", (w, h), INK + (255,))
    px = img.load()
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            if y == 1 or x == 1:
                c = tone[4]
            elif y == h - 2 or x == w - 2:
                c = tone[0]
            else:
                c = tone[3] if y < h / 2 else tone[2]
                if lit and y == 2:
                    c = tone[4]
            px[x, y] = c + (255,)
    if lit:
        draw_text(img, (w // 2, h // 2), text, font(size), INK, anchor="mm")
        for side in ((-1, 1) if w > 60 else ()):  # arrow markers pointing at the word
            x0 = 5 if side < 0 else w - 6
            for i in range(4):
                for j in range(-3 + i, 4 - i):
                    put(img, x0 - side * i, h // 2 + j, INK)
    else:
        draw_text(img, (w // 2, h // 2), text, font(size), CREAM, shadow=INK, anchor="mm")
    return img.convert("RGB")


def start_button(lit):
    return button(98, 27, "START", 14, lit)


def exit_button(lit):
    return button(41, 25, "EXIT", 10, lit)


# ---------------------------------------------------------------- help panel

def paste_keyed(dst, spr, x, y):
    """Draw a picture the way the game draws a transparent sprite: its bottom-left colour is see-through."""
    key = spr.getpixel((0, spr.size[1] - 1))
    m = Image.new("L", spr.size, 0)
    sp, mp = spr.load(), m.load()
    for j in range(spr.size[1]):
        for i in range(spr.size[0]):
            mp[i, j] = 0 if sp[i, j] == key else 255
    dst.paste(spr, (x, y), m)


def keycap(img, x, y, w, text=None, arrow=None):
    """A light key cap, 14 pixels high, with a label or an arrow."""
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([x, y, x + w - 1, y + 14], radius=3, fill=INK)
    d.rounded_rectangle([x + 1, y + 1, x + w - 2, y + 13], radius=2, fill=STEEL[1])
    d.rounded_rectangle([x + 1, y + 1, x + w - 2, y + 11], radius=2, fill=STEEL[4])
    cx, cy = x + (w - 1) / 2, y + 6
    if text:
        d.text((cx, cy + 0.5), text, font=font(8), fill=INK, anchor="mm")
    if arrow:
        dx, dy = arrow
        pts = [(cx + dx * 4, cy + dy * 4), (cx - dx * 3 + dy * 4, cy - dy * 3 + dx * 4),
               (cx - dx * 3 - dy * 4, cy - dy * 3 - dx * 4)]
        d.polygon(pts, fill=INK)


def help_panel(sprites):
    """The menu's help panel: controls and the mission, with the three targets shown."""
    w, h = 180, 300
    # The panel is drawn without a key colour: its rounded corners take the sky.
    img = Image.new("RGB", (w, h), SKY[1])
    src = plate(w, h, radius=6)
    img.paste(src, (0, 0), src)
    d = ImageDraw.Draw(img)
    title, body, small = font(14), font(11, bold=False), font(10, bold=False)

    def heading(y, text):
        d.text((w // 2 + 1, y + 1), text, font=title, fill=INK, anchor="mm")
        d.text((w // 2, y), text, font=title, fill=BRASS[3], anchor="mm")
        tw = d.textlength(text, font=title)
        for side in (-1, 1):
            x0 = w // 2 + side * (tw / 2 + 6)
            x1 = w // 2 + side * 80
            d.line([(x0, y), (x1, y)], fill=BRASS[1], width=1)

    heading(16, "CONTROLS")
    rows = [
        (30, [("SPACE", 40, None)], ["Fire the gun"]),
        (54, [("CTRL", 28, None), ("X", 14, None)], ["Drop the bomb"]),
        (78, [(None, 16, (0, -1)), (None, 16, (0, 1))], ["Nose up / down"]),
        (102, [(None, 16, (-1, 0)), (None, 16, (1, 0))], ["Slow down /", "speed up"]),
    ]
    for y, keys, lines in rows:
        x = 12
        for text, kw, arrow in keys:
            keycap(img, x, y, kw, text, arrow)
            x += kw + 3
        ty = y + 7 - (len(lines) - 1) * 6
        for line in lines:
            d.text((62, ty), line, font=body, fill=CREAM, anchor="lm")
            ty += 12

    heading(138, "MISSION")
    text = ["Destroy every anti-aircraft", "gun, oil tank and crate", "to clear the level."]
    for i, line in enumerate(text):
        d.text((w // 2, 158 + i * 13), line, font=body, fill=CREAM, anchor="mm")

    # The three targets standing on a strip of ground, as the game draws them.
    scene = Image.new("RGB", (w - 16, 46), SKY[1])
    for x in range(0, scene.size[0], sprites["grass.bmp"].size[0]):
        paste_keyed(scene, sprites["grass.bmp"], x, 16)
    # The gun's barrel is a line drawn under the gun picture, from its turret centre.
    ImageDraw.Draw(scene).line([(14 + 16, 21), (14 + 16 + 10, 21 - 11)], fill=INK, width=2)
    for name, x in (("zenitka01.bmp", 14), ("oil01.bmp", 76), ("crate01.bmp", 126)):
        paste_keyed(scene, sprites[name], x, 46 - sprites[name].size[1])
    d.rectangle([7, 199, w - 8, 246], fill=INK)
    img.paste(scene, (8, 200))

    notes = ["Every shot and bomb costs", "points, and so does every hit.", "Stay below the top edge!"]
    for i, line in enumerate(notes):
        d.text((w // 2, 262 + i * 12), line, font=small, fill=STEEL[4], anchor="mm")
    return img
