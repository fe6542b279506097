#!/usr/bin/python3
"""Checks the game's sin, cos and atan on a fixed sample spread over the
game's range against mpmath: every result must be the correctly rounded
double.

  check_sample.py DRIVER [COUNT]

DRIVER is the trig_driver program; COUNT arguments per function (default
3000), a tenth as many for the slow path alone. The arguments are drawn
from Python's generator with a fixed seed: the same sample every run, so a
failure repeats; a wider search is the one-off run in tools/trig/.
"""

import math
import random
import subprocess
import sys

from reference import correctly_rounded, from_bits, to_bits

NAN_BITS = 0x7FF8000000000000


def heading_arguments(count):
    """Headings as the game turns them into radians: degrees / 57.29."""
    out = []
    for i in range(count):
        if i % 3 == 0:
            degrees = random.uniform(-720, 720)
        elif i % 3 == 1:
            degrees = random.randint(-720, 720) + random.choice([0.5, 0.25, 0.1, -0.3])
        else:
            # a gun's aim: atan of a ratio in degrees, plus 90 or 180
            degrees = math.degrees(math.atan(random.uniform(-50, 50))) + random.choice([90, 180, 270])
        out.append(degrees / 57.29)
    return out


def ratio_arguments(count):
    """Ratios dy/dx of the guns' aim: pixel differences less 50 ticks of flight."""
    out = []
    while len(out) < count:
        heading = random.uniform(-720, 720) / 57.29
        speed = random.randint(0, 8)
        dx = random.uniform(-800, 800) - 50 * math.cos(heading) * speed
        dy = random.uniform(-600, 600) - 50 * math.sin(heading) * speed
        if dx != 0:
            out.append(dy / dx)
    return out


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: check_sample.py DRIVER [COUNT]", file=sys.stderr)
        return 2
    count = int(argv[2]) if len(argv) == 3 else 3000
    random.seed(5729)
    jobs = []
    for name, arguments in (("sin", heading_arguments(count)), ("cos", heading_arguments(count)),
                            ("atan", ratio_arguments(count))):
        jobs += [(name, x) for x in arguments]
        jobs += [(name + "_slow", x) for x in arguments[: count // 10]]
    text = "".join("%s %016x\n" % (name, to_bits(x)) for name, x in jobs)
    run = subprocess.run([argv[1]], input=text, capture_output=True, text=True)
    if run.returncode != 0:
        print("check_sample.py: %s failed: %s" % (argv[1], run.stderr.strip()), file=sys.stderr)
        return 1
    results = run.stdout.split()
    if len(results) != len(jobs):
        print("check_sample.py: %d results for %d arguments" % (len(results), len(jobs)),
              file=sys.stderr)
        return 1
    wrong = 0
    for (name, x), got in zip(jobs, results):
        want = correctly_rounded(name.replace("_slow", ""), x)
        want_bits = NAN_BITS if math.isnan(want) else to_bits(want)
        if int(got, 16) != want_bits:
            wrong += 1
            if wrong <= 10:
                print("%s(%s) = %r, not %r" % (name, float.hex(x), from_bits(int(got, 16)), want))
    print("%d checked, %d not correctly rounded" % (len(jobs), wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
