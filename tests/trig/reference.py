"""The correctly rounded sin, cos and atan of a double, from mpmath.

Each value is computed with at least 256 bits beyond the argument's own
exponent (so the reduction of a huge argument is exact as well) and rounded
to the nearest double, subnormals included. When the value lies too close to
the middle between two doubles to decide, the precision is doubled.
"""

import math
import struct

import mpmath
from mpmath import mp, mpf

FUNCTIONS = {"sin": mpmath.sin, "cos": mpmath.cos, "atan": mpmath.atan}


def to_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def _round_to_double(v, prec):
    """(the double nearest v, whether the rounding is certain at prec bits)."""
    if v == 0:
        return 0.0, True
    mantissa, exponent = mpmath.frexp(v)  # v = mantissa * 2^exponent, 0.5 <= |m| < 1
    step = max(int(exponent) - 53, -1074)  # the last place of a double there
    scaled = mpmath.ldexp(v, -step)
    nearest = int(mpmath.nint(scaled))
    # Certain unless |scaled - nearest| is within the error of half a step.
    distance = abs(abs(scaled - nearest) - mpf(0.5))
    certain = distance > mpf(2) ** (int(exponent) - step - prec + 8)
    return math.ldexp(nearest, step), certain


def correctly_rounded(name, x):
    """The double nearest FUNCTION(x); NaN for NaN and infinite arguments,
    except atan(+-inf) = +-pi/2 rounded."""
    if math.isnan(x):
        return math.nan
    if math.isinf(x):
        if name != "atan":
            return math.nan
        x = math.copysign(1e308, x)  # atan(1e308) already rounds to pi/2
    if x == 0:
        return x if name != "cos" else 1.0
    prec = 256 + max(0, math.frexp(x)[1])
    while True:
        with mp.workprec(prec):
            value = FUNCTIONS[name](mpf(x))
            result, certain = _round_to_double(value, prec - 8)
        if certain:
            return result
        prec *= 2
