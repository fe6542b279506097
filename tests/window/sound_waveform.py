#!/usr/bin/python3
"""Draws the waveform of a capture of the game's sound (interleaved stereo
32-bit floats at 48 kHz, as SDL's disk driver writes it): left above, right
below, the lines at -1 dBFS in red, a tick mark every second. Not a test: a
picture to look at.

Usage: sound_waveform.py CAPTURE.raw OUT.png [WIDTH]
"""
import array
import sys

from PIL import Image, ImageDraw

RATE = 48000
CEILING = 10 ** (-1 / 20)


def main() -> int:
    samples = array.array("f", open(sys.argv[1], "rb").read())
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 1600
    lane = 150
    picture = Image.new("RGB", (width, 2 * lane), (255, 255, 255))
    draw = ImageDraw.Draw(picture)
    frames = len(samples) // 2
    for channel in (0, 1):
        middle = lane * channel + lane // 2
        for level in (CEILING, -CEILING):
            y = middle - level * (lane // 2 - 2)
            draw.line([(0, y), (width, y)], fill=(230, 60, 60))
        for x in range(width):
            first, last = frames * x // width, max(frames * (x + 1) // width, frames * x // width + 1)
            column = samples[2 * first + channel:2 * last:2]
            if not column:
                continue
            top, bottom = max(column), min(column)
            draw.line([(x, middle - top * (lane // 2 - 2)), (x, middle - bottom * (lane // 2 - 2))],
                      fill=(20, 40, 120))
    for second in range(frames // RATE + 1):
        x = second * RATE * width // max(frames, 1)
        draw.line([(x, 2 * lane - 8), (x, 2 * lane)], fill=(0, 0, 0))
    picture.save(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
