"""Reading the sound files back and the numbers they are judged by (levels in dBFS, clicks, the loop's seam)."""

import math
import struct

from synth import FULL_SCALE, loudest_rms, loudness, samples

HEADER = struct.Struct("<4sI4s4sIHHIIHH4sI")


def read_wav(data):
    """The fields of a canonical 44-byte WAV header and the 16-bit samples after it; ValueError when not so."""
    if len(data) < HEADER.size:
        raise ValueError("shorter than a WAV header")
    (riff, riff_size, wave, fmt, fmt_size, kind, channels, rate, byte_rate, align, bits, tag,
     size) = HEADER.unpack_from(data)
    fields = dict(riff=riff, riff_size=riff_size, wave=wave, fmt=fmt, fmt_size=fmt_size, kind=kind,
                  channels=channels, rate=rate, byte_rate=byte_rate, align=align, bits=bits, data=tag, size=size)
    if size != len(data) - HEADER.size or size % 2:
        raise ValueError(f"its data chunk says {size} bytes, the file holds {len(data) - HEADER.size}")
    return fields, list(struct.unpack_from(f"<{size // 2}h", data, HEADER.size))


def dbfs(amplitude):
    return 20 * math.log10(max(amplitude, 1e-9) / FULL_SCALE)


def peak_dbfs(pcm):
    return dbfs(max(abs(s) for s in pcm))


def loudness_dbfs(pcm):
    return dbfs(loudness(pcm))


def rms_dbfs(pcm):
    """The plain RMS of the loudest 50 ms."""
    return dbfs(loudest_rms(pcm))


def edge_peak_dbfs(pcm, ms, at_end):
    """The peak of the first (or last) `ms` milliseconds."""
    n = samples(ms)
    part = pcm[-n:] if at_end else pcm[:n]
    return dbfs(max(abs(s) for s in part))


def seam_jump(pcm):
    """How far the loop's join strays from a straight continuation, over the 99.9th percentile of the same
    measure inside the loop: a click at the join stands out as a large ratio, a smooth join stays near 1 or below."""
    def bend(a, b, c):
        return abs(c - 2 * b + a)

    inside = sorted(bend(pcm[i - 2], pcm[i - 1], pcm[i]) for i in range(2, len(pcm)))
    typical = max(inside[int(len(inside) * 0.999)], 1)
    joins = (bend(pcm[-2], pcm[-1], pcm[0]), bend(pcm[-1], pcm[0], pcm[1]))
    return max(joins) / typical
