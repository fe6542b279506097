"""Pictures of the play field: the plane and its bomb, targets, scenery, smoke, blasts, sky and ground."""

import math

from PIL import Image

import catalogue
from pixels import (BARK, BELLY, BRASS, CHAR, CLOUD, CREAM, FIRE, GLASS, INK, LEAF, OLIVE, RUST, SAND,
                    SKY, STEEL, WOOD, blank, disc_mask, ellipse_mask, fill_mask, flatten, inner_edge, mask,
                    mix, outline, polygon_mask, put, ramp, rng, sphere_light)


def column_span(m):
    """For each column of a mask: (top, bottom) of its set pixels, or None."""
    w, h = m.size
    mp = m.load()
    spans = []
    for x in range(w):
        ys = [y for y in range(h) if mp[x, y]]
        spans.append((min(ys), max(ys)) if ys else None)
    return spans


# ---------------------------------------------------------------- the plane

def plane():
    """The player's ground-attack plane, side view, nose to the right (58 x 21, the part the
    game turns about its pivot (29, 10), as the catalogue says)."""
    size = catalogue.rotations()["plane.bmp"]["turned"]
    img = blank(*size)

    # Fin and rudder behind the fuselage.
    fin = mask(*size)
    polygon_mask(fin, [(3, 8), (4, 2), (7, 1), (10, 2), (15, 7)])
    fill_mask(img, fin, lambda x, y: OLIVE[3] if x <= 5 else OLIVE[2])
    for y in range(2, 8):
        put(img, 7, y, OLIVE[1])  # rudder hinge
    put(img, 5, 2, OLIVE[4])

    # Fuselage: olive on top, pale blue-grey belly, lit from above.
    hull = mask(*size)
    polygon_mask(hull, [(3, 7), (14, 6), (24, 5), (40, 4), (48, 4), (53, 6), (54, 8),
                        (54, 12), (53, 14), (46, 15), (34, 15), (24, 14), (14, 12), (3, 11)])
    spans = column_span(hull)

    def hull_colour(x, y):
        top, bottom = spans[x]
        t = (y - top) / max(1, bottom - top)
        if t < 0.12:
            return OLIVE[4]
        if t < 0.34:
            return OLIVE[3]
        if t < 0.52:
            return OLIVE[2]
        if t < 0.62:
            return BELLY[1]
        if t < 0.86:
            return BELLY[2]
        return BELLY[0]

    fill_mask(img, hull, hull_colour)
    # Panel seams and the engine cowling.
    for x in (21, 38):
        top, bottom = spans[x]
        for y in range(top + 1, bottom):
            img.putpixel((x, y), mix(img.getpixel((x, y))[:3], INK, 0.25) + (255,))
    for x in range(45, 54):
        top, bottom = spans[x]
        for y in range(top, bottom + 1):
            c = img.getpixel((x, y))[:3]
            img.putpixel((x, y), mix(c, OLIVE[0], 0.22) + (255,))
    for y in range(spans[45][0], spans[45][1] + 1):
        put(img, 45, y, OLIVE[1])
    for x in (47, 49, 51):  # exhaust stubs
        put(img, x, 8, CHAR[1])
        put(img, x, 9, CHAR[3])

    # Tailplane seen edge-on.
    for x in range(1, 14):
        put(img, x, 9, OLIVE[1])
    for x in range(2, 12):
        put(img, x, 10, OLIVE[0])

    # Canopy with the pilot's head.
    canopy = mask(*size)
    polygon_mask(canopy, [(25, 5), (28, 2), (35, 2), (39, 4), (39, 5)])
    fill_mask(img, canopy, lambda x, y: GLASS[3] if (y == 2 and x < 32) or (y == 3 and x == 28)
              else GLASS[2] if y <= 3 else GLASS[1])
    for (x, y) in ((30, 3), (31, 3), (30, 4), (31, 4), (31, 5)):
        put(img, x, y, BARK[1])
    put(img, 30, 3, BARK[2])
    for y in range(2, 6):
        put(img, 34, y, OLIVE[1])  # canopy frame
    put(img, 27, 4, OLIVE[1])

    # Low wing root with a cannon pod and the radiator scoop under the nose.
    wing = mask(*size)
    ellipse_mask(wing, 32.5, 15.2, 11.5, 1.7)
    fill_mask(img, wing, lambda x, y: OLIVE[2] if y <= 14 else OLIVE[1] if y == 15 else BELLY[0])
    for x in range(43, 48):
        put(img, x, 15, STEEL[1])
    put(img, 47, 15, STEEL[0])
    for x in range(38, 44):
        put(img, x, 16, BELLY[0])

    # Yellow recognition band round the rear fuselage and a roundel.
    for x in (10, 11):
        top, bottom = spans[x]
        for y in range(top, bottom + 1):
            put(img, x, y, BRASS[3] if y < 9 else BRASS[2])
    for y in range(6, 13):
        for x in range(14, 22):
            d = math.hypot(x - 17.5, y - 9)
            if d <= 1.2:
                put(img, x, y, CREAM)
            elif d <= 2.6:
                put(img, x, y, RUST[2])

    # Propeller (a blurred disc with yellow tips) and the red spinner.
    for y in range(1, 20):
        tip = y <= 2 or y >= 18
        put(img, 55, y, BRASS[3] if tip else STEEL[4] if y % 3 else STEEL[3])
    spinner = mask(*size)
    polygon_mask(spinner, [(53, 7), (56, 9), (56, 11), (53, 13)])
    fill_mask(img, spinner, lambda x, y: RUST[4] if y <= 8 else RUST[3] if y <= 10 else RUST[1])

    outline(img)
    return flatten(img)


def bomb():
    """The bomb where it hangs under the fuselage, in the plane picture's coordinates (46 x 26,
    the part the game turns, as the catalogue says)."""
    size = catalogue.rotations()["bomb.bmp"]["turned"]
    img = blank(*size)
    body = mask(*size)
    ellipse_mask(body, 31.0, 19.0, 9.6, 2.6)
    polygon_mask(body, [(19, 18), (23, 17), (23, 21), (19, 20)])

    def body_colour(x, y):
        if 35 <= x <= 36:
            return BRASS[3] if y <= 18 else BRASS[1]
        return [OLIVE[4], OLIVE[3], OLIVE[2], OLIVE[1], OLIVE[0]][max(0, min(4, y - 17))]

    fill_mask(img, body, body_colour)
    fins = mask(*size)
    polygon_mask(fins, [(15, 16), (18, 16), (21, 18), (21, 20), (18, 22), (15, 22)])
    fill_mask(img, fins, lambda x, y: STEEL[3] if y <= 17 else STEEL[2] if y <= 20 else STEEL[1])
    for x in (29, 30, 31):  # shackle
        put(img, x, 16, STEEL[2])
    outline(img)
    return flatten(img)


# ---------------------------------------------------------------- guns

def sandbags(img, rows, charred=(), missing=()):
    """A ring of sandbags in front of a gun; rows of (y, x positions)."""
    k = 0
    for y0, xs in rows:
        for x0 in xs:
            k += 1
            if k in missing:
                continue
            bag = mask(*img.size)
            polygon_mask(bag, [(x0 + 1, y0), (x0 + 6, y0), (x0 + 7, y0 + 1), (x0 + 7, y0 + 4),
                               (x0 + 6, y0 + 5), (x0 + 1, y0 + 5), (x0, y0 + 4), (x0, y0 + 1)])
            tone = CHAR if k in charred else SAND
            fill_mask(img, bag, lambda x, y, t=tone, y0=y0: t[4] if y == y0 else t[3] if y <= y0 + 2 else t[2])
            edge = [(x0 + 1, y0 + 5), (x0 + 6, y0 + 5), (x0 + 7, y0 + 4), (x0, y0 + 4)]
            for x in range(x0 + 1, x0 + 7):
                put(img, x, y0 + 5, tone[1])
            for (x, y) in edge:
                put(img, x, y, tone[0])
            put(img, x0 + 7, y0 + 2, tone[1])
            put(img, x0 + 7, y0 + 3, tone[1])


GUN_BAGS = [(18, [1, 8, 16, 23]), (23, [1, 8, 15, 22])]


def gun_turret(img, tone, cut=None):
    """A squat armoured dome; the gun's mantlet sits at (16, 5) near its crown."""
    dome = mask(32, 30)
    ellipse_mask(dome, 15.5, 15.0, 11.0, 13.6)
    mp = dome.load()
    for y in range(30):
        for x in range(32):
            if y > 21 or (cut and y < cut(x)):
                mp[x, y] = 0
    light = sphere_light(15.5, 15.0, 12.5)
    fill_mask(img, dome, lambda x, y: ramp(tone, light(x, y)))
    return dome


def gun_alive():
    """Anti-aircraft gun: an armoured dome in a sandbag pit; its barrel turns about (16, 5)."""
    img = blank(32, 30)
    gun_turret(img, OLIVE)
    for x in range(6, 26):  # armour seam and rivets
        if img.getpixel((x, 12))[3]:
            put(img, x, 12, OLIVE[1] if x > 8 else OLIVE[2])
    for x in range(7, 26, 4):
        put(img, x, 14, OLIVE[4])
    mantlet = mask(32, 30)
    disc_mask(mantlet, 16, 5, 3.2)
    fill_mask(img, mantlet, OLIVE[0])
    mantlet = mask(32, 30)
    disc_mask(mantlet, 16, 5, 2.2)
    fill_mask(img, mantlet, lambda x, y: OLIVE[2] if x + y > 21 else OLIVE[4])
    for (x, y) in ((16, 5), (17, 5), (16, 6)):
        put(img, x, y, CHAR[1])  # the barrel's socket
    put(img, 15, 4, OLIVE[4])
    sandbags(img, GUN_BAGS)
    outline(img)
    return flatten(img)


def gun_wreck():
    """The same pit after a hit: the dome burst open and scorched, bags blown about."""
    img = blank(32, 30)
    r = rng("gun-wreck")
    tops = [r.randint(6, 11) for _ in range(32)]
    gun_turret(img, CHAR, cut=lambda x: tops[x])
    for x in range(10, 22):  # the open, burnt-out inside
        for y in range(tops[x] + 1, tops[x] + 3):
            put(img, x, y, CHAR[0])
    # The broken barrel, bent down over the rim.
    for i in range(9):
        put(img, 21 + i, 10 + i // 2, STEEL[1])
        put(img, 21 + i, 11 + i // 2, CHAR[0])
    for _ in range(8):  # embers
        x, y = r.randint(9, 22), r.randint(11, 17)
        if img.getpixel((x, y))[3]:
            put(img, x, y, FIRE[r.randint(2, 3)])
    sandbags(img, GUN_BAGS, charred={1, 2, 6, 7}, missing={3})
    outline(img)
    return flatten(img)


# ---------------------------------------------------------------- crates

def plank_box(img, x0, y0, x1, y1, brace=True, burnt=0.0):
    """A wooden crate: light frame, planked sides, an X brace, lit from the upper left."""
    def c(col):
        return mix(col, CHAR[0], burnt) if burnt else col

    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            frame = x <= x0 + 1 or x >= x1 - 1 or y <= y0 + 1 or y >= y1 - 1
            if frame:
                col = WOOD[4] if (x == x0 or y == y0) else WOOD[1] if (x == x1 or y == y1) else WOOD[3]
            else:
                col = WOOD[1] if (y - y0) % 4 == 1 else WOOD[2]
            put(img, x, y, c(col))
    if brace:
        w, h = x1 - x0 - 4, y1 - y0 - 4
        for i in range(max(w, h) * 2):
            t = i / (max(w, h) * 2 - 1)
            for (x, y) in ((x0 + 2 + t * w, y0 + 2 + t * h), (x0 + 2 + t * w, y1 - 2 - t * h)):
                put(img, round(x), round(y), c(WOOD[3]))
                put(img, round(x), round(y) + 1, c(WOOD[1]))
    for (x, y) in ((x0 + 1, y0 + 1), (x1 - 1, y0 + 1), (x0 + 1, y1 - 1), (x1 - 1, y1 - 1)):
        put(img, x, y, c(STEEL[2]))  # nails


def crate_intact():
    img = blank(24, 32)
    plank_box(img, 1, 13, 22, 30)
    plank_box(img, 4, 2, 17, 12, brace=False)
    # Stencilled label on the top crate.
    for y in range(5, 10):
        for x in range(7, 15):
            put(img, x, y, CREAM if 5 < y < 9 and 7 < x < 14 else SAND[1])
    for x in (9, 10, 11, 12):
        put(img, x, 7, RUST[2])
    outline(img)
    return flatten(img)


def crate_broken():
    """First wreck: the lower crate stands split open, one plank leaning on it, embers in it."""
    img = blank(24, 32)
    r = rng("crate-broken")
    plank_box(img, 1, 19, 22, 30, brace=False, burnt=0.45)
    # A ragged top edge of snapped planks.
    for x in range(1, 23):
        cut = r.randint(0, 3)
        for y in range(19, 19 + cut):
            img.putpixel((x, y), (0, 0, 0, 0))
    for x in range(4, 20):
        put(img, x, 22, CHAR[0])  # the burnt-out inside
        if x % 3 == 0:
            put(img, x, 23, FIRE[2])
    # A leaning plank.
    for i in range(12):
        put(img, 15 + i // 3, 16 + i, mix(WOOD[3], CHAR[1], 0.3))
        put(img, 16 + i // 3, 16 + i, mix(WOOD[1], CHAR[0], 0.3))
    outline(img)
    return flatten(img)


def crate_burnt():
    """Second wreck: a flat heap of charred planks with glowing embers."""
    img = blank(24, 32)
    planks = [((1, 29), (22, 29)), ((1, 27), (12, 24)), ((9, 26), (22, 27)), ((4, 29), (10, 25)),
              ((14, 25), (20, 30)), ((2, 28), (19, 28))]
    for k, ((xa, ya), (xb, yb)) in enumerate(planks):
        n = max(abs(xb - xa), abs(yb - ya)) + 1
        for i in range(n):
            t = i / max(1, n - 1)
            x, y = round(xa + (xb - xa) * t), round(ya + (yb - ya) * t)
            put(img, x, y, CHAR[2 + k % 2])
            put(img, x, y + 1, CHAR[1])
    for (x, y) in ((5, 28), (6, 28), (12, 27), (17, 28), (18, 27), (9, 29), (20, 29)):
        put(img, x, y, FIRE[3] if x % 2 else FIRE[2])
    outline(img)
    return flatten(img)


# ---------------------------------------------------------------- oil tanks

def tank_colour(x, x0, x1, tone=RUST):
    """A vertical cylinder lit from the left."""
    t = (x - x0) / max(1, x1 - x0)
    light = math.cos((t - 0.3) * math.pi * 0.9)
    return ramp(tone, 0.1 + 0.85 * max(0.0, light))


def plinth(img, x0, x1, cracked=False):
    for y in (28, 29, 30):
        for x in range(x0, x1 + 1):
            col = STEEL[3] if y == 28 else STEEL[2]
            if cracked and x in (9, 10) and y > 28:
                continue
            put(img, x, y, col)


def oil_intact():
    img = blank(20, 32)
    body = mask(20, 32)
    polygon_mask(body, [(2, 7), (17, 7), (17, 27), (2, 27)])
    ellipse_mask(body, 9.5, 7.0, 7.5, 3.6)
    fill_mask(img, body, lambda x, y: mix(tank_colour(x, 2, 17), RUST[4], 0.35) if y < 6 else tank_colour(x, 2, 17))
    for y in (11, 22):  # steel hoops
        for x in range(2, 18):
            put(img, x, y, tank_colour(x, 2, 17, STEEL))
    # A cream band stencilled "OIL".
    for y in range(13, 20):
        for x in range(3, 17):
            put(img, x, y, mix(CREAM, tank_colour(x, 2, 17, SAND), 0.5))
    for j, row in enumerate(["### # #  ", "# # # #  ", "# # # #  ", "# # # #  ", "### # ###"]):
        for i, cell in enumerate(row):
            if cell == "#":
                put(img, 6 + i, 14 + j, RUST[0])
    for y in (2, 3):  # vent cap
        for x in (9, 10):
            put(img, x, y, STEEL[3] if x == 9 else STEEL[1])
    plinth(img, 1, 18)
    outline(img)
    return flatten(img)


def oil_burst():
    """First wreck: the tank torn open, burning, oil spilling round the plinth."""
    img = blank(20, 32)
    r = rng("oil-burst")
    body = mask(20, 32)
    tops = [17, 15, 18, 14, 16, 19, 18, 17, 15, 16, 18, 14, 17, 19, 16, 15]
    polygon_mask(body, [(2, 27), (17, 27)] + [(17 - i, tops[15 - i]) for i in range(16)])
    fill_mask(img, body, lambda x, y: mix(tank_colour(x, 2, 17), CHAR[0], min(0.85, 0.35 + (27 - y) / 16)))
    for x in range(4, 16):  # the dark inside of the shell
        put(img, x, max(tops[x - 2], 18) + 1, CHAR[0])
    for x in range(2, 18):
        put(img, x, 22, mix(tank_colour(x, 2, 17, STEEL), CHAR[0], 0.4))
    # Flames licking out of the top.
    flame = mask(20, 32)
    for cx, top in ((6, 10), (10, 8), (13, 11)):
        polygon_mask(flame, [(cx - 3, 19), (cx - 1, top + 3), (cx, top), (cx + 1, top + 3), (cx + 3, 19)])
    fill_mask(img, flame, lambda x, y: FIRE[4] if y > 15 and 6 <= x <= 13 else FIRE[3] if y > 11 else FIRE[2])
    plinth(img, 1, 18)
    for x in range(0, 20):  # spilled oil
        put(img, x, 30, CHAR[0] if x % 6 else CHAR[2])
    put(img, 0, 29, CHAR[0])
    put(img, 19, 29, CHAR[0])
    for _ in range(4):
        put(img, r.randint(3, 16), r.randint(23, 26), FIRE[2])
    outline(img)
    img.putpixel((0, 31), (0, 0, 0, 0))
    return flatten(img)


def oil_flattened():
    """Second wreck: the shell blown flat, its sheets splayed over a cracked plinth."""
    img = blank(20, 32)
    heap = mask(20, 32)
    polygon_mask(heap, [(1, 27), (2, 24), (5, 23), (7, 20), (10, 22), (13, 19), (15, 23), (18, 24), (19, 27)])
    fill_mask(img, heap, lambda x, y: mix(tank_colour(x, 1, 19), CHAR[1], 0.6 if (x + 2 * y) % 7 else 0.8))
    for x in range(3, 18):
        put(img, x, 26, CHAR[1])
    # A torn sheet sticking up, and a bent hoop.
    for i in range(6):
        put(img, 4 + i // 2, 22 - i, mix(RUST[2], CHAR[1], 0.5))
    for i in range(7):
        put(img, 11 + i, 20 + (i * i) // 8, STEEL[1])
    plinth(img, 1, 18, cracked=True)
    for (x, y) in ((6, 25), (12, 24)):
        put(img, x, y, FIRE[2])
    outline(img)
    return flatten(img)


# ---------------------------------------------------------------- palms

def bezier(p0, p1, p2, t):
    return tuple((1 - t) ** 2 * p0[i] + 2 * (1 - t) * t * p1[i] + t * t * p2[i] for i in range(2))


def palm(base_x, crown, bend, fronds, name):
    """A palm: a ringed, curved trunk and drooping fronds over a cluster of coconuts."""
    img = blank(40, 60)
    r = rng(name)
    base = (base_x, 59.0)
    ctrl = (base_x + bend, (crown[1] + 59) / 2)

    def draw_frond(angle, length, droop, back):
        tone = [LEAF[0], LEAF[1], LEAF[2], LEAF[3]] if back else [LEAF[1], LEAF[2], LEAF[3], LEAF[4]]
        a = math.radians(angle)
        steps = int(length * 3)
        for i in range(steps + 1):
            s = i / steps * length
            x = crown[0] + math.cos(a) * s
            y = crown[1] + math.sin(a) * s + droop * (s / length) ** 2
            half = 1.6 * math.sin(math.pi * min(1.0, 0.15 + s / length))
            for dy in range(-1, 3):
                if dy <= half + 0.5:
                    put(img, round(x), round(y + dy), tone[3] if dy < 0 else tone[2] if dy == 0 else tone[1])
            if i % 4 == 0 and 0.25 < s / length < 0.95:  # leaflets hanging below the rib
                for k in range(1, 2 + int(1.5 * half)):
                    put(img, round(x - math.cos(a) * k * 0.5), round(y + 1 + k), tone[0] if k > 1 else tone[1])

    back = [f for f in fronds if f[3]]
    front = [f for f in fronds if not f[3]]
    for angle, length, droop, _ in back:
        draw_frond(angle, length, droop, True)

    # The trunk.
    for i in range(400):
        t = i / 399
        cx, cy = bezier(base, ctrl, crown, t)
        rad = 2.6 - 1.1 * t
        y = round(cy)
        for x in range(math.floor(cx - rad), math.ceil(cx + rad) + 1):
            if abs(x - cx) <= rad:
                u = (x - cx) / rad
                shade = 3 if u < -0.35 else 2 if u < 0.3 else 1 if u < 0.75 else 0
                if (y + round(t * 2)) % 3 == 0:
                    shade = max(0, shade - 1)
                put(img, x, y, BARK[shade])

    for dx, dy in ((-2, 3), (1, 3), (-1, 5)):  # coconuts
        cx, cy = crown[0] + dx, crown[1] + dy
        for (x, y) in ((0, 0), (1, 0), (0, 1), (1, 1)):
            put(img, cx + x, cy + y, BARK[0] if (x, y) != (0, 0) else BARK[2])

    for angle, length, droop, _ in front:
        draw_frond(angle, length, droop, False)
    for _ in range(3):
        put(img, crown[0] + r.randint(-2, 2), crown[1] + r.randint(-1, 0), LEAF[4])
    outline(img)
    return flatten(img)


def palm_1():
    return palm(15, (23, 13), 9, [(-150, 17, 13, True), (-35, 15, 12, True), (-100, 8, 4, False),
                                  (-65, 10, 7, False), (-170, 18, 15, False), (-8, 15, 14, False),
                                  (160, 12, 10, False), (25, 11, 10, False)], "palm1")


def palm_2():
    return palm(24, (16, 11), -8, [(-30, 18, 13, True), (-145, 15, 12, True), (-80, 8, 4, False),
                                   (-115, 10, 7, False), (-10, 20, 15, False), (-172, 15, 14, False),
                                   (20, 12, 10, False), (155, 11, 10, False)], "palm2")


def palm_3():
    return palm(19, (20, 18), 2, [(-140, 15, 12, True), (-40, 15, 12, True), (-92, 7, 3, False),
                                  (-168, 17, 15, False), (-12, 17, 15, False), (150, 10, 9, False),
                                  (30, 10, 9, False)], "palm3")


# ---------------------------------------------------------------- clouds, smoke, blasts

def puffs(w, h, circles, tone, edge, flat_bottom=None):
    """A cloud-like union of lit balls."""
    img = blank(w, h)
    shape = mask(w, h)
    for cx, cy, rad in circles:
        disc_mask(shape, cx, cy, rad)
    if flat_bottom is not None:
        mp = shape.load()
        for y in range(flat_bottom + 1, h):
            for x in range(w):
                mp[x, y] = 0
    lights = [sphere_light(cx, cy, rad) for cx, cy, rad in circles]

    def colour(x, y):
        best = 0.0
        for (cx, cy, rad), light in zip(circles, lights):
            if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
                best = max(best, light(x, y))
        if flat_bottom is not None and y >= flat_bottom - 1:
            best = min(best, 0.2)
        return ramp(tone, best)

    fill_mask(img, shape, colour)
    outline(img, edge)
    return img


CLOUD_SHAPES = [
    (75, 30, [(12, 20, 8), (26, 14, 10), (42, 11, 10), (55, 16, 9), (65, 21, 7), (36, 20, 8)], 26),
    (62, 28, [(12, 18, 8), (27, 12, 10), (42, 15, 9), (53, 20, 6)], 24),
    (50, 24, [(11, 15, 7), (24, 10, 8), (37, 14, 7), (44, 17, 4)], 20),
    (70, 30, [(10, 21, 6), (22, 15, 9), (36, 10, 9), (49, 14, 10), (60, 20, 7)], 26),
]


def cloud(k):
    w, h, circles, bottom = CLOUD_SHAPES[k]
    return flatten(puffs(w, h, circles, CLOUD[1:], CLOUD[0], flat_bottom=bottom))


def smoke(k):
    """Smoke puff k of 6: grows from 16 to 24 pixels and fades from dark to light grey."""
    size = [16, 17, 19, 20, 22, 24][k]
    grey = round(78 + k * 27)
    base = (grey, grey - 1, grey + 3)
    tone = [mix(base, INK, 0.18), base, mix(base, (255, 255, 255), 0.2), mix(base, (255, 255, 255), 0.4)]
    s = size / 16
    c = (size - 1) / 2
    circles = [(c - 3.0 * s, c + 1.9 * s, 3.4 * s), (c + 3.0 * s, c + 2.0 * s, 3.3 * s),
               (c + 0.1 * s, c + 2.3 * s, 3.6 * s), (c - 1.3 * s, c - 1.7 * s, 4.0 * s),
               (c + 2.4 * s, c - 1.0 * s, 3.3 * s)]
    return flatten(puffs(size, size, circles, tone, mix(base, INK, 0.32)))


def spiky_blast():
    """A starburst explosion: a white-hot core inside rings of yellow, orange and red."""
    img = blank(40, 40)
    r = rng("boom1")
    spikes = 11
    jitter = [r.uniform(0.75, 1.0) for _ in range(spikes)]
    offset = r.uniform(0, 1)
    cx = cy = 19.5

    def radius(theta):
        u = (theta / (2 * math.pi) * spikes + offset) % spikes
        i = int(u)
        f = u - i
        tip = jitter[i] if f < 0.5 else jitter[(i + 1) % spikes]
        return 18.5 * (0.55 + 0.45 * tip * (1 - 2 * abs(f - 0.5)) ** 1.6)

    px = img.load()
    for y in range(40):
        for x in range(40):
            d = math.hypot(x - cx, y - cy)
            rad = radius(math.atan2(y - cy, x - cx))
            if d <= rad:
                q = d / rad
                col = FIRE[4] if q < 0.25 else FIRE[3] if q < 0.5 else FIRE[2] if q < 0.75 else FIRE[1]
                px[x, y] = col + (255,)
    for _ in range(10):  # flying debris
        a = r.uniform(0, 2 * math.pi)
        d = r.uniform(8, 15)
        put(img, round(cx + d * math.cos(a)), round(cy + d * math.sin(a)), CHAR[1])
    outline(img, FIRE[0])
    return flatten(img)


def fireball():
    """A billowing fireball under a cap of black smoke."""
    smoke_cap = [(11, 12, 6), (19, 8, 7), (28, 11, 6.5), (22, 15, 5), (33, 16, 4)]
    fire = [(12, 25, 8), (26, 24, 8.5), (19, 30, 7.5), (19, 19, 7), (31, 31, 5)]
    img = puffs(40, 40, smoke_cap, CHAR[1:], CHAR[0])
    shape = mask(40, 40)
    for cx, cy, rad in fire:
        disc_mask(shape, cx, cy, rad)
    lights = [sphere_light(cx, cy, rad) for cx, cy, rad in fire]

    def colour(x, y):
        best = 0.0
        for (cx, cy, rad), light in zip(fire, lights):
            if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
                best = max(best, light(x, y))
        heat = max(0.0, 1 - math.hypot(x - 19, y - 25) / 14)
        return ramp(FIRE[1:], 0.45 * best + 0.6 * heat)

    fill_mask(img, shape, colour)
    inner_edge(img, FIRE[0], shape)
    return flatten(img)


# ---------------------------------------------------------------- sky, ground, bullet

SKY_HAZE = (140, 202, 241)


def sky_tile():
    """A 60 x 44 sky tile: soft haze that wraps on all four sides."""
    img = Image.new("RGB", (60, 44))
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    for y in range(44):
        for x in range(60):
            v = (math.sin(2 * math.pi * (x / 60 + 2 * y / 44)) * 0.5
                 + math.sin(2 * math.pi * (2 * x / 60 - y / 44) + 1.3) * 0.35
                 + math.sin(2 * math.pi * (3 * x / 60 + y / 44) + 0.4) * 0.15)
            level = (v + 1) / 2 * 0.55
            img.putpixel((x, y), SKY_HAZE if level > (bayer[y % 4][x % 4] + 0.5) / 16 + 0.1 else SKY[1])
    return img


def grass():
    """141 x 30 ground strip: a fringe of grass over sandy soil; every feature wraps at 141."""
    w, h = 141, 30
    img = blank(w, h)
    r = rng("grass")

    def wave(x, parts):
        return sum(a * math.sin(2 * math.pi * (k * x / w) + p) for k, a, p in parts)

    turf_top = [6 + round(wave(x, [(3, 0.8, 0.3), (7, 0.6, 1.1), (13, 0.4, 2.0)])) for x in range(w)]
    turf_bottom = [11 + round(wave(x, [(5, 0.7, 0.9), (11, 0.6, 0.2), (19, 0.5, 1.7)])) for x in range(w)]

    px = img.load()
    for x in range(w):
        for y in range(turf_bottom[x], h):
            depth = y - turf_bottom[x]
            col = SAND[1] if depth == 0 else SAND[2] if depth < 7 or y >= 24 else SAND[3] if y < 20 else SAND[2]
            px[x, y] = col + (255,)
        for y in range(turf_top[x], turf_bottom[x]):
            t = (y - turf_top[x]) / max(1, turf_bottom[x] - turf_top[x])
            px[x, y] = (LEAF[3] if t < 0.25 else LEAF[2] if t < 0.7 else LEAF[1]) + (255,)
    # Strata and pebbles.
    for _ in range(34):
        x0, y0, n = r.randrange(w), r.randint(17, 27), r.randint(4, 12)
        for i in range(n):
            x = (x0 + i) % w
            if y0 > turf_bottom[x] + 1:
                px[x, y0] = (SAND[3] if y0 < 22 else SAND[1]) + (255,)
    for _ in range(40):
        x, y = r.randrange(w), r.randint(14, 28)
        if y > turf_bottom[x] + 1:
            px[x, y] = SAND[0] + (255,)
            px[(x + 1) % w, y] = SAND[4] + (255,) if y < 27 else SAND[1] + (255,)
    # Blades of grass standing up from the turf, in tufts.
    for _ in range(46):
        x0 = r.randrange(w)
        for b in range(r.randint(2, 4)):
            x = (x0 + b * 2 - 2) % w
            height = r.randint(2, 5)
            lean = r.choice((-1, 0, 1))
            for i in range(1, height + 1):
                xx = (x + (lean * i) // 3) % w
                y = turf_top[x] - i
                if y >= 1:
                    px[xx, y] = (LEAF[4] if i == height else LEAF[3]) + (255,)
    for _ in range(7):  # a few flowers
        x = r.randrange(w)
        y = turf_top[x] - 1
        px[x, y] = (CREAM if r.random() < 0.5 else BRASS[3]) + (255,)
    # A dark green edge along the top, wrapped across the tile's seam.
    edge = []
    for y in range(h):
        for x in range(w):
            if px[x, y][3]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1)):
                nx, ny = (x + dx) % w, y + dy
                if ny < h and px[nx, ny][3]:
                    edge.append((x, y))
                    break
    for x, y in edge:
        px[x, y] = LEAF[0] + (255,)
    px[0, h - 1] = (0, 0, 0, 0)  # the key colour
    return flatten(img)


def bullet():
    """3 x 3 tracer: hot centre, orange rim, dark corners; fully opaque."""
    img = Image.new("RGB", (3, 3), (196, 64, 28))
    for (x, y) in ((1, 0), (0, 1), (2, 1), (1, 2)):
        img.putpixel((x, y), (255, 156, 40))
    img.putpixel((1, 1), (255, 252, 196))
    return img


def back_buffer():
    """800 x 600 start picture (every screen paints over it)."""
    img = Image.new("RGB", (800, 600))
    for y in range(600):
        c = mix(SKY[0], SKY[3], y / 599)
        for x in range(800):
            img.putpixel((x, y), c)
    return img
