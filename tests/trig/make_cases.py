#!/usr/bin/python3
"""Writes tests/trig/cases.txt, the table of hard cases for the game's sin,
cos and atan, with their correctly rounded values from mpmath.

  make_cases.py > tests/trig/cases.txt

Each line is "FUNCTION ARGUMENT RESULT", both as the 64 bits of the double in
hex; "# name" lines start a group. Every NaN is written as the one quiet NaN
the game returns, 7ff8000000000000. The groups: special values, tiny and
subnormal arguments, the edges where the functions change method, multiples
of pi/2 and pi/4 and their neighbours, doubles found next to a multiple of
pi/2 at every scale (by continued fractions), huge arguments, the game's
whole-degree headings, arc tangents of the ratios the guns aim with, and a
spread of doubles of every size.
"""

import math
import random
import sys

import mpmath
from mpmath import mp, mpf

from reference import correctly_rounded, from_bits, to_bits

NAN_BITS = 0x7FF8000000000000
MAX_DOUBLE = sys.float_info.max


def neighbours(x, steps=2):
    """x and the doubles up to `steps` places either side of it."""
    out = [x]
    down = up = x
    for _ in range(steps):
        down = math.nextafter(down, -math.inf)
        up = math.nextafter(up, math.inf)
        out += [down, up]
    return out


def nearest_double(v):
    with mp.workprec(53):
        return float(+v)


def near_multiples_of_half_pi(exponent, count):
    """Doubles m * 2^exponent (2^52 <= m < 2^53) closest to a multiple of pi/2,
    from the continued fraction of 2^exponent * 2/pi modulo 1."""
    with mp.workprec(max(exponent, 0) + 400):
        alpha = mpmath.frac(mpf(2) ** exponent * 2 / mp.pi)
        found = {}
        q0, q1 = 0, 1  # denominators of the last two convergents
        rest = alpha
        for _ in range(80):
            if rest == 0:
                break
            a = int(mpmath.floor(1 / rest))
            rest = 1 / rest - a
            q0, q1 = q1, a * q1 + q0
            q = q1
            if q >= 2 ** 53:
                break
            c = -(-(2 ** 52) // q)  # the smallest c with c q >= 2^52
            m = c * q
            if m >= 2 ** 53:
                continue
            distance = abs(m * alpha - mpmath.nint(m * alpha))
            found[m] = distance
        best = sorted(found, key=lambda m: found[m])[:count]
    return [math.ldexp(m, exponent) for m in best]


def groups():
    random.seed(20240518)
    g = []

    special = [0.0, -0.0, math.inf, -math.inf, math.nan, from_bits(0xFFF8000000000001),
               from_bits(0x7FF0000000000001), 1.0, -1.0, 2.0, 0.5]
    g.append(("special values", ["sin", "cos", "atan"], special))

    tiny = [5e-324, -5e-324, 1e-320, from_bits(0x000FFFFFFFFFFFFF), 2.0 ** -1022,
            -(2.0 ** -1022), 1e-300, 1e-200, 1e-100, 1e-20, 1e-10, 3e-9, 1e-8, 1e-5, 1e-3]
    for p in (-26, -27, -28):
        tiny += neighbours(2.0 ** p, 3)
        tiny += [-v for v in neighbours(2.0 ** p, 1)]
    tiny += neighbours(2.0 ** -26.5, 2)  # where cos x stops rounding to 1
    tiny += neighbours(math.sqrt(3) * 2.0 ** -27, 2)  # where atan x stops rounding to x
    g.append(("tiny and subnormal arguments", ["sin", "cos", "atan"], tiny))

    edges = []
    edges += neighbours(2.0 ** 20, 2) + [-v for v in neighbours(2.0 ** 20, 1)]
    for j in range(0, 51, 5):  # where the table point j/64 changes
        edges += neighbours((j + 0.5) / 64, 1)
    for p in (52, 53, 54, 59, 60, 61):  # where atan x rounds to pi/2
        edges += neighbours(2.0 ** p, 1)
    edges += neighbours(5.8e15, 1)
    for j in range(0, 65, 4):  # atan's table points and their edges
        edges += neighbours(j / 64, 1) + neighbours((j + 0.5) / 64, 1)
        edges += [1 / v for v in neighbours((j + 0.5) / 64, 1) if v != 0]
    g.append(("where the methods change", ["sin", "cos", "atan"], edges))

    multiples = []
    for k in list(range(1, 41)) + [64, 100, 255, 1000, 4096, 65535, 100000, 333333, 667544]:
        for quarter in (k * 2, k * 2 - 1):  # k pi/2 and (2k-1) pi/4
            with mp.workprec(200):
                x = nearest_double(quarter * mp.pi / 4)
            multiples += neighbours(x, 2)
            multiples.append(-x)
    g.append(("multiples of pi/2 and pi/4 and their neighbours", ["sin", "cos"], multiples))

    closest = [6381956970095103 * 2.0 ** 797, -6381956970095103 * 2.0 ** 797]
    for exponent in list(range(-52, 30, 3)) + list(range(30, 972, 41)) + [971]:
        closest += near_multiples_of_half_pi(exponent, 2)
    g.append(("doubles next to a multiple of pi/2", ["sin", "cos"], closest))

    huge = [1e22, 1e100, 1e200, 1e300, -1e300, MAX_DOUBLE, -MAX_DOUBLE,
            math.nextafter(MAX_DOUBLE, 0), 2.0 ** 1023, 2.0 ** 1000, 2.0 ** 64, 2.0 ** 63 - 1024,
            1e300 / 57.29, 123456789.0, 2.0 ** 30, 2.0 ** 52, 2.0 ** 52 + 1]
    huge += [math.ldexp(random.getrandbits(52) | (1 << 52), random.randint(20, 971))
             for _ in range(40)]
    g.append(("huge arguments", ["sin", "cos", "atan"], huge))

    headings = [d / 57.29 for d in range(-720, 721)]
    g.append(("the game's whole-degree headings, divided by 57.29", ["sin", "cos"], headings))

    # The guns aim along dy/dx: the differences between a gun's and the
    # plane's position, less 50 ticks of the plane's velocity.
    ratios = [dy / dx for dx in (-300, -17, -1, 1, 2, 3, 7, 64, 799)
              for dy in (-599, -50, -1, 1, 5, 64, 100, 333) ]
    for _ in range(300):
        heading = random.randint(-720, 720) / 57.29
        speed = random.randint(1, 8)
        dx = (random.randint(0, 800) - random.uniform(0, 800)) - 50 * (math.cos(heading) * speed)
        dy = (random.randint(0, 600) - random.uniform(0, 600)) - 50 * (math.sin(heading) * speed)
        if dx != 0:
            ratios.append(dy / dx)
    ratios += [1.0 / 3, 2.0 / 3, 1e-13 / 3, 600 / 1e-12]
    g.append(("atan of the ratios the guns aim with", ["atan"], ratios))

    spread = []
    for exponent in range(-1074, 1024, 23):
        spread.append(math.ldexp(random.getrandbits(52) | (1 << 52), exponent - 52)
                      if exponent > -1022 else math.ldexp(random.getrandbits(52), -1074))
    spread += [-v for v in spread[::3]]
    g.append(("doubles of every size", ["sin", "cos", "atan"], spread))
    return g


def bits_of_result(name, x):
    r = correctly_rounded(name, x)
    return NAN_BITS if math.isnan(r) else to_bits(r)


def main():
    print("# The correctly rounded sin, cos and atan of hard cases, from mpmath;")
    print("# written by tests/trig/make_cases.py. FUNCTION ARGUMENT RESULT, in hex bits.")
    for title, names, arguments in groups():
        print("# " + title)
        seen = set()
        for name in names:
            for x in arguments:
                bits = to_bits(x)
                if (name, bits) in seen:
                    continue
                seen.add((name, bits))
                print("%s %016x %016x" % (name, bits, bits_of_result(name, x)))


if __name__ == "__main__":
    main()
