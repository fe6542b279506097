"""A sheet of pictures of the sounds: for each, its waveform and its spectrogram, labelled with its numbers."""

import cmath
import math
import os
import sys

from PIL import Image, ImageDraw

from measure import loudness_dbfs, peak_dbfs
from synth import FULL_SCALE, RATE

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "art"))
from pixels import font as dejavu  # noqa: E402

WIDTH = 900  # of the waveform and the spectrogram
WAVE_H, SPEC_H = 90, 150
LABEL_W = 230
F_LOW, F_HIGH = 30.0, RATE / 2
FLOOR_DB = -84.0


def fft(values):
    """An iterative radix-2 FFT of a list of a power-of-two length."""
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        half = size // 2
        twiddles = [step ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                u = a[start + k]
                t = a[start + k + half] * twiddles[k]
                a[start + k] = u + t
                a[start + k + half] = u - t
        size *= 2
    return a




def colour(db):
    """Black through purple, red and orange to pale yellow, from FLOOR_DB to 0 dBFS."""
    t = min(max((db - FLOOR_DB) / -FLOOR_DB, 0.0), 1.0)
    stops = ((0, (0, 0, 4)), (0.3, (80, 18, 123)), (0.55, (182, 54, 121)), (0.75, (251, 136, 97)),
             (1.0, (252, 253, 191)))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(round(c0[k] + (c1[k] - c0[k]) * f) for k in range(3))
    return stops[-1][1]


def row_of(freq):
    """The spectrogram row (0 at the top) of a frequency on the log scale."""
    return SPEC_H - 1 - round((SPEC_H - 1) * math.log(freq / F_LOW) / math.log(F_HIGH / F_LOW))


def spectrogram(pcm, cyclic):
    """Short sounds get a shorter window (sharper in time); a loop's frames wrap round its ends."""
    n = 512 if len(pcm) < RATE * 3 // 10 else 1024
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / n) for i in range(n)]
    reference = n * 0.5 / 2  # a full-scale sine's peak through the window: 0 dBFS
    img = Image.new("RGB", (WIDTH, SPEC_H))
    px = img.load()
    # For each row, the FFT bins it covers.
    bins = []
    for y in range(SPEC_H):
        lo = F_LOW * (F_HIGH / F_LOW) ** ((SPEC_H - 1 - y - 0.5) / (SPEC_H - 1))
        hi = F_LOW * (F_HIGH / F_LOW) ** ((SPEC_H - 1 - y + 0.5) / (SPEC_H - 1))
        b0 = max(1, int(lo * n / RATE))
        bins.append((b0, max(b0 + 1, min(n // 2, int(math.ceil(hi * n / RATE))))))
    columns = WIDTH // 3
    for c in range(columns):
        first = round((c + 0.5) * len(pcm) / columns) - n // 2
        if cyclic:
            frame = [hann[i] * pcm[(first + i) % len(pcm)] / FULL_SCALE for i in range(n)]
        else:
            frame = [hann[i] * pcm[first + i] / FULL_SCALE if 0 <= first + i < len(pcm) else 0.0 for i in range(n)]
        power = [abs(z) for z in fft(frame)[:n // 2 + 1]]
        for y, (b0, b1) in enumerate(bins):
            db = 20 * math.log10(max(max(power[b0:b1]) / reference, 1e-9))
            for x in range(3 * c, 3 * c + 3):
                px[x, y] = colour(db)
    return img


def waveform(pcm, seam=None):
    img = Image.new("RGB", (WIDTH, WAVE_H), (20, 22, 30))
    d = ImageDraw.Draw(img)
    mid = WAVE_H // 2
    ceiling = 10 ** (-1 / 20) * (WAVE_H // 2 - 1)
    for y in (mid - ceiling, mid + ceiling):
        d.line([(0, y), (WIDTH, y)], fill=(110, 50, 50))
    d.line([(0, mid), (WIDTH, mid)], fill=(60, 64, 80))
    for x in range(WIDTH):
        part = pcm[x * len(pcm) // WIDTH:max((x + 1) * len(pcm) // WIDTH, x * len(pcm) // WIDTH + 1)]
        top = mid - max(part) * (WAVE_H // 2 - 1) / FULL_SCALE
        bottom = mid - min(part) * (WAVE_H // 2 - 1) / FULL_SCALE
        d.line([(x, top), (x, bottom)], fill=(120, 200, 255))
    if seam:
        d.line([(seam, 0), (seam, WAVE_H)], fill=(255, 220, 80))
    return img


SEAM_W, SEAM_H = 200, 100


def seam_close_up(pcm):
    """The last 5 ms of a loop followed by its first 5 ms, as a line, scaled to their own peak."""
    n = RATE // 200
    part = pcm[-n:] + pcm[:n]
    scale = max(max(abs(x) for x in part), 1)
    img = Image.new("RGB", (SEAM_W, SEAM_H), (20, 22, 30))
    d = ImageDraw.Draw(img)
    d.line([(SEAM_W // 2, 0), (SEAM_W // 2, SEAM_H)], fill=(255, 220, 80))
    d.line([(i * (SEAM_W - 1) / (len(part) - 1), SEAM_H / 2 - x / scale * (SEAM_H / 2 - 4))
            for i, x in enumerate(part)], fill=(120, 200, 255))
    return img


def draw(made, rows, path):
    """One band per sound: its name and numbers, its waveform, its spectrogram on a log scale (30 Hz .. 24 kHz);
    a loop is shown twice round, its join marked."""
    font, bold = dejavu(12, bold=False), dejavu(14)
    band = WAVE_H + SPEC_H + 24
    sheet = Image.new("RGB", (LABEL_W + WIDTH + 50, band * len(made) + 50), (44, 48, 58))
    d = ImageDraw.Draw(sheet)
    for k, (name, pcm) in enumerate(made.items()):
        top = 10 + k * band
        loop = "loop" in rows[name]
        shown = pcm + pcm if loop else pcm
        ms = len(pcm) * 1000 / RATE
        d.text((10, top), name, font=bold, fill=(240, 240, 240))
        lines = [f"{ms:.0f} ms" + (" loop (twice shown)" if loop else ""),
                 f"peak {peak_dbfs(pcm):.1f} dBFS",
                 f"loudness {loudness_dbfs(pcm):.1f} dB (row {rows[name]['level']})",
                 f"{len(pcm) * 2 + 44} bytes"]
        for i, line in enumerate(lines):
            d.text((10, top + 22 + 16 * i), line, font=font, fill=(200, 200, 210))
        sheet.paste(waveform(shown, WIDTH // 2 if loop else None), (LABEL_W, top))
        if loop:
            sheet.paste(seam_close_up(pcm), (10, top + 100))
            d.text((10, top + 100 + SEAM_H + 2), "the join, 5 ms either side", font=font, fill=(200, 200, 210))
        sheet.paste(spectrogram(shown, loop), (LABEL_W, top + WAVE_H + 2))
        for f, label in ((100, "100"), (1000, "1k"), (10000, "10k")):
            y = top + WAVE_H + 2 + row_of(f)
            d.line([(LABEL_W + WIDTH, y), (LABEL_W + WIDTH + 5, y)], fill=(200, 200, 210))
            d.text((LABEL_W + WIDTH + 8, y - 7), label, font=font, fill=(200, 200, 210))
        # Time ticks every 100 ms.
        total_ms = ms * (2 if loop else 1)
        for t in range(0, int(total_ms) + 1, 100):
            x = LABEL_W + round(t / total_ms * (WIDTH - 1))
            d.line([(x, top + WAVE_H + SPEC_H + 2), (x, top + WAVE_H + SPEC_H + 7)], fill=(200, 200, 210))
    # The colour scale.
    legend_x, legend_y = LABEL_W + 40, 10 + band * len(made) + 8
    for i in range(150):
        d.line([(legend_x + i, legend_y), (legend_x + i, legend_y + 8)], fill=colour(FLOOR_DB * (1 - i / 149)))
    for db in (FLOOR_DB, FLOOR_DB / 2, 0):
        x = legend_x + round(149 * (1 - db / FLOOR_DB))
        d.text((x - 10, legend_y + 10), f"{db:.0f}", font=font, fill=(200, 200, 210))
    d.text((LABEL_W, legend_y - 2), "dBFS", font=font, fill=(200, 200, 210))
    sheet.save(path)
