#!/usr/bin/python3
"""Writes the game's sound effects into Data/ as WAV files (and, on request, a sheet of their pictures).

    /usr/bin/python3 tools/sound/generate.py [--out DIR] [--sheet FILE.png]

Each sound is a row of the table below: its loudness, the length it must
keep, and its voices (see `synth.voice`).  The output is the same byte for
byte on every run and every machine (see synth.py).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from synth import FULL_SCALE, decibels, render, voice as v, wav_bytes  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sound(level, length, *voices, drive=0.0, loop=None):
    """level: the loudness (synth.loudness, in dB below full scale) the sound is scaled to; length: (shortest,
    longest) ms the file may last, which the check holds it to; drive: the mix's peak is pushed to 1 + drive into
    a soft clipper that is flat from 1 (0: left alone), which packs a boom's peaks; loop: the length in ms of a
    seamless loop."""
    row = dict(level=level, length=length, voices=list(voices), drive=drive)
    if loop:
        row["loop"] = loop
    return row


# Bar partials (a free steel bar's modes), the ring of struck metal.
BAR = (1.0, 2.756, 5.404, 8.933)

SOUNDS = {
    # the player's gun: a light "pew", a chirp falling an octave and a half, with a tick of air
    "shot.wav": sound(-15, (60, 120),
                      v("square", 1800, duty=0.25, duty_slide=3, slide=-20, sustain=6, punch=0.6, decay=74,
                        lp=3000, poles=4, hp=400),
                      v("noise", 16000, decay=20, hp=2500, lp=7000, gain=0.3)),
    # the bomb let go: a latch's clunk, then a whistle falling ever faster from 2 kHz, fading in and out
    "bomb_drop.wav": sound(-15, (300, 650),
                           v("noise", 6000, decay=35, lp=3000, hp=500, gain=0.5),
                           v("square", 160, decay=45, lp=700, gain=0.5),
                           v("sine", 2000, slide=-0.6, slide_change=-3, attack=90, sustain=180, decay=230,
                             vibrato=(0.004, 9), at=25),
                           v("noise", 48000, lp=2000, lp_slide=-1.35, res=0.9, hp=1000, attack=90, sustain=180,
                             decay=230, at=25, gain=0.6)),
    # the bomb on the ground: a crack, then a long rumble darkening as it rolls away over a sub-bass thump
    "bomb_blast.wav": sound(-10.5, (900, 1800),
                            v("noise", 40000, decay=50, hp=1500, lp=8000, gain=0.4),
                            v("noise", 3000, slide=-1.6, attack=3, sustain=60, punch=0.8, decay=1050, curve=3,
                              lp=2500, lp_slide=-1.8, res=0.2, gain=1.3),
                            v("noise", 400, attack=20, sustain=100, decay=950, curve=2, lp=300, gain=0.8),
                            v("sine", 90, slide=-2.5, attack=3, sustain=40, punch=0.5, decay=450, gain=0.6),
                            drive=0.6),
    # a gun blown up: a crunch of torn steel, a ringing barrel, scraps rattling down
    "gun_destroyed.wav": sound(-12, (350, 900),
                               v("noise", 7000, sustain=40, punch=1, decay=300, lp=5000, lp_slide=-2, hp=400),
                               v("metal", 310, partials=tuple(zip(BAR, (1, 0.8, 0.6, 0.4), (200, 130, 90, 60))),
                                 decay=500, gain=0.7),
                               v("noise", 800, attack=3, decay=250, lp=500, gain=0.8),
                               v("pops", 120, at=60, attack=20, sustain=150, decay=250, lp=6000, hp=1500,
                                 gain=0.5),
                               drive=0.3),
    # an oil tank blown up: a deep, soft whump, then flames roaring and crackling away
    "oil_tank_destroyed.wav": sound(-12, (900, 1600),
                                    v("noise", 900, attack=8, sustain=60, decay=500, lp=600, lp_slide=-1, res=0.2,
                                      gain=1.2),
                                    v("sine", 110, slide=-1.5, attack=6, sustain=40, punch=0.3, decay=400,
                                      gain=0.6),
                                    v("noise", 4000, at=100, attack=150, sustain=250, decay=600, lp=1800, hp=300,
                                      gain=0.35),
                                    v("pops", 70, at=120, attack=100, sustain=350, decay=500, lp=7000, hp=2000,
                                      gain=0.8)),
    # a crate smashed: a sharp crack and two smaller ones, a short hollow knock of wood, splinters
    "crate_destroyed.wav": sound(-13, (150, 500),
                                 v("noise", 48000, decay=15, hp=1500, lp=9000),
                                 v("noise", 30000, at=40, decay=12, hp=1800, lp=8000, gain=0.6),
                                 v("noise", 30000, at=85, decay=10, hp=2000, lp=8000, gain=0.4),
                                 v("metal", 380, partials=((1, 1, 45), (2.57, 0.6, 28), (4.1, 0.35, 16)),
                                   decay=150, lp=3000, gain=0.8),
                                 v("noise", 1200, decay=80, lp=900, gain=0.5),
                                 v("pops", 250, at=20, attack=5, sustain=50, decay=110, lp=5000, hp=1200,
                                   gain=0.35),
                                 drive=0.6),
    # an anti-aircraft gun's shell: a dull, low "pom" with a soft puff
    "gun_shell.wav": sound(-13, (120, 260),
                           v("sine", 240, slide=-3, attack=4, sustain=15, punch=0.6, decay=160),
                           v("triangle", 480, slide=-3, attack=4, decay=90, lp=1000, gain=0.35),
                           v("noise", 2000, decay=50, lp=1200, hp=200, gain=0.4)),
    # the plane hit: a short clank of a struck steel panel
    "plane_hit.wav": sound(-13, (150, 400),
                           v("metal", 620, partials=tuple(zip(BAR + (1.53,), (1, 0.8, 0.7, 0.4, 0.6),
                                                              (90, 60, 40, 25, 70))),
                             decay=240, lp=7000),
                           v("noise", 6000, decay=40, hp=1500, lp=5000, res=0.6, gain=0.5)),
    # the plane into the ground: a crunching impact and a second one, crumpling metal, a rumble, debris falling
    "plane_crash.wav": sound(-11.5, (900, 1800),
                             v("noise", 9000, attack=3, sustain=80, punch=0.5, decay=500, lp=4000, lp_slide=-1.5,
                               hp=200),
                             v("noise", 6000, at=220, attack=3, decay=300, lp=3000, hp=300, gain=1.0),
                             v("metal", 180, partials=tuple(zip(BAR, (1, 0.7, 0.5, 0.3), (400, 250, 150, 90))),
                               slide=-0.8, decay=800, lp=5000, gain=1.8),
                             v("noise", 1500, slide=-1, attack=5, sustain=100, decay=950, curve=3, lp=900),
                             v("pops", 60, at=150, attack=50, sustain=250, decay=650, lp=5000, hp=800, res=0.5,
                               gain=0.8),
                             drive=0.3),
    # a level begins: C E G rising to a held high C and G, with a triangle an octave below
    "level_intro.wav": sound(-14, (800, 1300),
                             v("square", 523.25, duty=0.25, attack=6, decay=50, punch=0.3, lp=2800, poles=4,
                               notes=((0, 110), (4, 110), (7, 110), (12, 560, 300)), vibrato=(0.006, 6)),
                             v("triangle", 261.63, attack=6, decay=50, gain=0.5,
                               notes=((0, 110), (4, 110), (7, 110), (12, 560, 300))),
                             v("square", 523.25, at=330, attack=6, decay=50, lp=2500, poles=4, gain=0.35,
                               notes=((7, 560, 300),))),
    # game over: G, F sharp, F, each sagging, then a long wavering E
    "game_over.wav": sound(-14, (1000, 1500),
                           v("saw", 392, slide=-0.3, attack=10, decay=60, lp=1500, poles=4, res=0.4,
                             notes=((0, 260), (-1, 260), (-2, 260), (-3, 420, 250)), vibrato=(0.01, 5)),
                           v("triangle", 196, slide=-0.3, attack=10, decay=60, lp=1200, gain=0.5,
                             notes=((0, 260), (-1, 260), (-2, 260), (-3, 420, 250)))),
    # a menu button: one clean, soft blip
    "menu_press.wav": sound(-15, (40, 120),
                            v("triangle", 1046.5, sustain=10, decay=48, lp=3000),
                            v("sine", 523.25, sustain=10, decay=48, gain=0.5)),
    # the plane's engine, looped at a rate that follows its speed: a mellow low drone with a slow throb
    "engine.wav": sound(-26, (200, 500),
                        v("saw", 100, lp=500, res=0.2, vibrato=(0.01, 10), tremolo=(0.15, 10)),
                        v("square", 50, lp=250, gain=0.5),
                        v("noise", 600, lp=600, gain=0.3, tremolo=(0.5, 20)),
                        loop=300),
}


def write_all(out_dir):
    """Writes every sound; returns their samples by file name."""
    os.makedirs(out_dir, exist_ok=True)
    made = {}
    for name, row in SOUNDS.items():
        made[name] = render(name, row)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(wav_bytes(made[name]))
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(REPO, "Data"), help="folder for the WAV files")
    parser.add_argument("--sheet", help="also write a PNG of each sound's waveform and spectrogram here")
    args = parser.parse_args()
    made = write_all(args.out)
    ceiling = FULL_SCALE * decibels(-1)
    for name, pcm in made.items():
        if max(abs(x) for x in pcm) > ceiling:
            print(f"warning: {name} peaks above -1 dBFS: lower its level or drive it", file=sys.stderr)
    if args.sheet:
        import sheet

        sheet.draw(made, SOUNDS, args.sheet)
    print(f"wrote {len(made)} sounds to {args.out}" + (f" and their pictures to {args.sheet}" if args.sheet else ""))


if __name__ == "__main__":
    main()
