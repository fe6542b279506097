#!/usr/bin/python3
"""Checks the game's sound effects against the rules their playing depends on.

    /usr/bin/python3 tools/sound/check.py DATA_DIR
    /usr/bin/python3 tools/sound/check.py --reproducible DATA_DIR
    /usr/bin/python3 tools/sound/check.py --numbers DATA_DIR

The first form checks every sound of the generator's table: present (and no
other WAV file), a canonical 16-bit mono PCM WAV at 48 kHz, its length within
its row's bounds, its peak below -1 dBFS and not needlessly low, its loudness
near the other effects' (the engine's well below them), starting and ending
in silence, and the engine's loop joining its end to its start without a
click.  The second regenerates the sounds into a temporary folder and
compares them byte for byte with DATA_DIR.  Both print one line per failure,
then "N passed, M failed", and exit non-zero on any failure.  The third
prints each sound's numbers.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))

from generate import SOUNDS, write_all  # noqa: E402
from measure import edge_peak_dbfs, loudness_dbfs, peak_dbfs, read_wav, rms_dbfs, seam_jump  # noqa: E402
from synth import RATE  # noqa: E402
from report import Report, check_regenerated  # noqa: E402

# Peaks: below -1 dBFS leaves room for the mixer and the resampler's overshoot;
# the floor only catches a sound made far too quiet (the tonal ones peak
# lower than the noisy booms at the same loudness).
PEAK_CEILING, EFFECT_PEAK_FLOOR = -1.0, -10.0
# Loudness (the loudest 50 ms, weighted as synth.weighted): every effect
# within this many dB of the effects' median, the engine, heard under all of
# them, at least ENGINE_BELOW dB quieter than the quietest effect, yet audible.
LOUDNESS_SPREAD, ENGINE_BELOW, ENGINE_FLOOR = 3.0, 6.0, -36.0
# Silence at the ends: the first sample and the last near zero, the first
# half millisecond still rising (no instant jump), the last 5 ms faded out.
EDGE_SAMPLE = 32
START_MS, START_PEAK = 0.5, -12.0
END_MS, END_PEAK = 5.0, -40.0
# The loop's join bends no more than the sharpest 0.1 % of its inside.
SEAM_RATIO = 2.0


def canonical_header(fields, file_size):
    return (fields["riff"], fields["riff_size"], fields["wave"], fields["fmt"], fields["fmt_size"]) == \
        (b"RIFF", file_size - 8, b"WAVE", b"fmt ", 16) and \
        (fields["kind"], fields["channels"], fields["rate"], fields["byte_rate"], fields["align"],
         fields["bits"], fields["data"]) == (1, 1, RATE, RATE * 2, 2, 16, b"data")


def read_sounds(data, report):
    """The samples of every sound that reads as a canonical WAV file."""
    present = {n for n in os.listdir(data) if n.endswith(".wav")} if os.path.isdir(data) else set()
    report.check(present <= set(SOUNDS), "Data", f"holds no sound the generator does not make "
                 f"(extra: {sorted(present - set(SOUNDS))})")
    sounds = {}
    for name in SOUNDS:
        path = os.path.join(data, name)
        if not report.check(os.path.isfile(path), name, "exists"):
            continue
        raw = open(path, "rb").read()
        try:
            fields, pcm = read_wav(raw)
        except ValueError as e:
            report.check(False, name, f"reads as a WAV file ({e})")
            continue
        if report.check(canonical_header(fields, len(raw)) and pcm, name,
                        "is 16-bit mono PCM at 48 kHz with the canonical 44-byte header"):
            sounds[name] = pcm
    return sounds


def check_sound(name, pcm, report):
    row = SOUNDS[name]
    shortest, longest = row["length"]
    ms = len(pcm) * 1000 / RATE
    report.check(shortest <= ms <= longest, name, f"lasts {ms:.0f} ms, within {shortest}..{longest} ms")
    peak = peak_dbfs(pcm)
    report.check(peak <= PEAK_CEILING, name, f"peaks at {peak:.1f} dBFS, at most {PEAK_CEILING} (no clipping)")
    if "loop" in row:
        seam = seam_jump(pcm)
        report.check(seam <= SEAM_RATIO, name, f"the loop's end joins its start smoothly "
                     f"(the join bends {seam:.1f} times the inside's sharpest, at most {SEAM_RATIO})")
        return
    report.check(peak >= EFFECT_PEAK_FLOOR, name, f"peaks at {peak:.1f} dBFS, at least {EFFECT_PEAK_FLOOR}")
    report.check(abs(pcm[0]) <= EDGE_SAMPLE and abs(pcm[-1]) <= EDGE_SAMPLE, name,
                 f"starts and ends at silence (first {pcm[0]}, last {pcm[-1]})")
    start = edge_peak_dbfs(pcm, START_MS, at_end=False)
    report.check(start <= START_PEAK, name, f"rises without a click ({start:.1f} dBFS in the first {START_MS} ms, "
                 f"at most {START_PEAK})")
    end = edge_peak_dbfs(pcm, END_MS, at_end=True)
    report.check(end <= END_PEAK, name, f"fades out ({end:.1f} dBFS in the last {END_MS} ms, at most {END_PEAK})")


def check_loudness(sounds, report):
    levels = {name: loudness_dbfs(pcm) for name, pcm in sounds.items()}
    effects = sorted(levels[n] for n in levels if "loop" not in SOUNDS[n])
    if not effects:
        return
    median = effects[len(effects) // 2]
    for name, level in levels.items():
        if "loop" in SOUNDS[name]:
            report.check(ENGINE_FLOOR <= level <= effects[0] - ENGINE_BELOW, name,
                         f"loudness {level:.1f} dB: quieter than every effect by {ENGINE_BELOW} dB or more "
                         f"(the quietest is {effects[0]:.1f}), above {ENGINE_FLOOR}")
        else:
            report.check(abs(level - median) <= LOUDNESS_SPREAD, name,
                         f"loudness {level:.1f} dB within {LOUDNESS_SPREAD} dB of the effects' median {median:.1f}")


def print_numbers(data):
    report = Report()
    sounds = read_sounds(data, report)
    print(f"{'file':24} {'ms':>6} {'peak dBFS':>10} {'RMS dBFS':>9} {'loudness dB':>12} {'bytes':>8}")
    total = 0
    for name, pcm in sounds.items():
        size = os.path.getsize(os.path.join(data, name))
        total += size
        print(f"{name:24} {len(pcm) * 1000 / RATE:6.0f} {peak_dbfs(pcm):10.1f} {rms_dbfs(pcm):9.1f} "
              f"{loudness_dbfs(pcm):12.1f} {size:8}")
    print(f"{'total':24} {'':6} {'':10} {'':9} {'':12} {total:8}")
    return 1 if report.failed else 0


def main(argv):
    args = [a for a in argv if a not in ("--reproducible", "--numbers")]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if "--numbers" in argv:
        return print_numbers(args[0])
    report = Report()
    if "--reproducible" in argv:
        check_regenerated(report, args[0], write_all, SOUNDS, "the sounds of its table")
    else:
        sounds = read_sounds(args[0], report)
        for name, pcm in sounds.items():
            check_sound(name, pcm, report)
        check_loudness(sounds, report)
    return report.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
