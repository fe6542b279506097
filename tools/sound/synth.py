"""The sound generator's synthesiser: oscillators, envelopes, filters, mixing and the WAV writer.

Every sample comes out the same on every machine.  Python does each float
operation on its own boxed value, so +, -, * and / are single IEEE double
roundings that no compiler can fuse, and they are all this module uses on
the way to a sample: the sine is a table made here by a Taylor series, powers
of two and decibels go through the series in `exp`, the noise comes from our
own xorshift generator, sums are plain loops in a fixed order (the built-in
`sum` of floats changed its rounding in Python 3.12), and a sample is rounded
by floor(x + 0.5).  The library's sin, exp and pow are left alone because
they may differ in the last bit from one C library to another.
"""

import math
import struct

RATE = 48000
FULL_SCALE = 32767

PI = 3.141592653589793
LN2 = 0.6931471805599453
LN10 = 2.302585092994046


def exp(x):
    """e**x by its Taylor series, for the small arguments the generator needs (|x| < 20)."""
    if x < 0:
        return 1.0 / exp(-x)
    halvings = 0
    while x > 0.5:
        x = x / 2
        halvings += 1
    term = total = 1.0
    for k in range(1, 20):
        term = term * x / k
        total = total + term
    for _ in range(halvings):
        total = total * total
    return total


def exp2(x):
    return exp(x * LN2)


def decibels(db):
    """The amplitude factor of a level in dB."""
    return exp(db * LN10 / 20)


def _taylor_sin(x):
    term = total = x
    for k in range(1, 14):
        term = -term * x * x / ((2 * k) * (2 * k + 1))
        total = total + term
    return total


SINE_STEPS = 4096
# One period and one guard entry; the quarter is computed and mirrored, so
# the table is exactly symmetric.
_QUARTER = [_taylor_sin(PI / 2 * i / (SINE_STEPS // 4)) for i in range(SINE_STEPS // 4 + 1)]
SINE = ([_QUARTER[i] for i in range(SINE_STEPS // 4)] + [_QUARTER[SINE_STEPS // 4 - i] for i in range(SINE_STEPS // 4)])
SINE = SINE + [-v for v in SINE] + [0.0]


def sine(cycles):
    """sin(2 pi cycles) for cycles in [0, 1), from the table with linear interpolation."""
    pos = cycles * SINE_STEPS
    i = int(pos)
    return SINE[i] + (SINE[i + 1] - SINE[i]) * (pos - i)


def wrap(cycles):
    return cycles - math.floor(cycles)


class Noise:
    """xorshift32: a generator of our own, so the noise never changes with Python's `random`."""

    def __init__(self, name):
        h = 2166136261  # FNV-1a of the name: the seed
        for byte in name.encode("utf-8"):
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
        self.state = h or 1

    def next_int(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def next(self):
        """A value in [-1, 1), exactly representable."""
        return self.next_int() / 2147483648 - 1.0


class Filter:
    """A two-pole state-variable filter (the trapezoidal form: stable at any cutoff), low- or high-pass."""

    def __init__(self, cutoff, resonance=0.3, high=False):
        self.k = 2 * (1 - resonance)
        self.high = high
        self.ic1 = self.ic2 = 0.0
        self.tune(cutoff)

    def tune(self, cutoff):
        cutoff = min(max(cutoff, 20.0), 0.45 * RATE)
        angle = cutoff / (2 * RATE)  # in turns: pi fc / fs
        g = sine(angle) / sine(angle + 0.25)
        self.a1 = 1 / (1 + g * (g + self.k))
        self.a2 = g * self.a1
        self.a3 = g * self.a2

    def step(self, x):
        v3 = x - self.ic2
        v1 = self.a1 * self.ic1 + self.a2 * v3
        v2 = self.ic2 + self.a2 * self.ic1 + self.a3 * v3
        self.ic1 = 2 * v1 - self.ic1
        self.ic2 = 2 * v2 - self.ic2
        if self.high:
            return x - self.k * v1 - v2
        return v2


def samples(ms):
    return int(math.floor(ms * RATE / 1000 + 0.5))


def _blep(t, dt):
    """The polynomial correction that takes the alias-making corner off a jump at phase 0."""
    if t < dt:
        t = t / dt
        return t + t - t * t - 1
    if t > 1 - dt:
        t = (t - 1) / dt
        return t * t + t + t + 1
    return 0.0


def voice(wave, freq, **params):
    """One sound source of a row: a wave at a pitch, with its envelope, slides and filters.

    wave: square, saw, triangle, sine, noise (new random values `freq` times a
    second, joined by straight lines), pops (`freq` random clicks a second) or
    metal (sine partials at `partials` = ((ratio, level, decay ms), ...)).
    Times are in ms, slides in octaves per second (and per second squared),
    `lp` and `hp` cutoffs in Hz (`poles` 4 makes the low-pass twice as steep),
    `vibrato` = (depth as a fraction of the pitch, rate in Hz), `tremolo` =
    (depth as a fraction of the level, rate in Hz), `notes` =
    ((semitones, ms), ...) plays the envelope once per note (an arpeggio).
    """
    v = dict(wave=wave, freq=freq, duty=0.5, duty_slide=0.0, slide=0.0, slide_change=0.0, fmin=20.0,
             fmax=20000.0, vibrato=(0.0, 0.0), tremolo=(0.0, 0.0), attack=2, sustain=0, punch=0.0, decay=100, curve=2,
             lp=None, lp_slide=0.0, res=0.3, poles=2, hp=None, at=0, gain=1.0, notes=None, partials=None)
    unknown = set(params) - set(v)
    if unknown:
        raise ValueError(f"unknown voice parameters {sorted(unknown)}")
    v.update(params)
    return v


def voice_length(v):
    return samples(v["at"]) + sum(len(levels) for _semis, levels in note_envelopes(v))


def envelope(a, s, d, punch, curve):
    """a + s + d levels: a rise along an S curve (no corner to splash at the start), a hold starting `punch` above 1
    and falling back, a fall to 0 by a power of the time left."""
    levels = [(i / a) * (i / a) * (3 - 2 * (i / a)) for i in range(a)]
    levels += [1 + punch * (1 - i / s) for i in range(s)]
    for i in range(d):
        r = 1 - i / d
        level = r
        for _ in range(curve - 1):
            level = level * r
        levels.append(level)
    return levels


def note_envelopes(v):
    """(semitones, levels) for each note: one note of attack + sustain + decay, or the voice's `notes`, whose
    envelope holds between the attack and its decay (a note's third value, when given, is its own decay)."""
    a, d = samples(v["attack"]), samples(v["decay"])
    if not v["notes"]:
        return [(0, envelope(a, samples(v["sustain"]), d, v["punch"], v["curve"]))]
    out = []
    for semis, ms, *decay in v["notes"]:
        n, nd = samples(ms), samples(decay[0]) if decay else d
        if n - a - nd < 0:
            raise ValueError("a note is shorter than its attack and decay")
        out.append((semis, envelope(a, n - a - nd, nd, v["punch"], v["curve"])))
    return out


def render_voice(v, seed_name, total, loop=None):
    """The voice's samples over `total` samples (zero outside its span).

    A loop voice (`loop` is its length in samples) has no envelope, and
    everything in it repeats with the loop: its pitch and rates make whole
    cycles over the span and its noise is a table of one span's values.  It
    runs through its span twice before the kept pass, so that the filters'
    state at the kept start is the one the end leaves them in: the end joins
    the start.
    """
    out = [0.0] * total
    start = samples(v["at"])
    notes = [(0, [1.0] * loop)] if loop else note_envelopes(v)
    env, note_starts = [], {}
    for semis, levels in notes:
        note_starts[len(env)] = exp2(semis / 12)
        env += levels
    span = len(env)

    wave = v["wave"]
    vib_depth, vib_rate = v["vibrato"]
    trem_depth, trem_rate = v["tremolo"]
    noise = Noise(seed_name)
    loop_noise = None
    if loop:
        fixed = (v["slide"], v["slide_change"], v["duty_slide"], v["lp_slide"], v["at"], v["notes"])
        if fixed != (0, 0, 0, 0, 0, None) or wave in ("pops", "metal"):
            raise ValueError(f"{seed_name}: a loop keeps one pitch, one duty and one filter")
        for rate in (v["freq"], vib_rate, trem_rate):
            if abs(rate * span / RATE - round(rate * span / RATE)) > 1e-9:
                raise ValueError(f"{seed_name}: {rate} Hz makes no whole number of cycles in the loop")
        loop_noise = [noise.next() for _ in range(round(v["freq"] * span / RATE))]
    warm = 2 * span if loop else 0

    lp = [Filter(v["lp"], v["res"]) for _ in range(v["poles"] // 2)] if v["lp"] else []
    hp = Filter(v["hp"], 0.3, high=True) if v["hp"] else None
    lp_cut = v["lp"] or 0.0
    lp_step = exp2(v["lp_slide"] / RATE)
    slide_step0 = exp2(v["slide"] / RATE)
    slide_change = exp2(v["slide_change"] / (RATE * RATE))
    duty = v["duty"]
    duty_step = v["duty_slide"] / RATE
    partials = v["partials"] or ()
    partial_decay = [exp(-1000 / (ms * RATE)) for _r, _l, ms in partials]
    partial_phase = [0.0] * len(partials)
    pop_chance = int(v["freq"] / RATE * 4294967296)

    phase = vib_phase = trem_phase = 0.0
    held_prev = held_next = 0.0
    holds = 0
    freq = slide_step = 1.0
    partial_level = []
    for j in range(warm + span):
        i = j % span
        if i in note_starts and (j < span or not loop):
            freq = v["freq"] * note_starts[i]
            slide_step = slide_step0
            partial_level = [lvl for _r, lvl, _ms in partials]
        f = freq
        if vib_depth:
            f = f * (1 + vib_depth * sine(vib_phase))
            vib_phase = wrap(vib_phase + vib_rate / RATE)
        dt = f / RATE

        if wave == "square":
            x = (1.0 if phase < duty else -1.0) + _blep(phase, dt) - _blep(wrap(phase - duty), dt) - (2 * duty - 1)
            duty = min(max(duty + duty_step, 0.05), 0.95)
        elif wave == "saw":
            x = 2 * phase - 1 - _blep(phase, dt)
        elif wave == "triangle":
            x = 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase
        elif wave == "sine":
            x = sine(phase)
        elif wave == "noise":
            x = held_prev + (held_next - held_prev) * phase
        elif wave == "pops":
            x = noise.next() if noise.next_int() < pop_chance else 0.0
        elif wave == "metal":
            x = 0.0
            for k, (ratio, _lvl, _ms) in enumerate(partials):
                x = x + partial_level[k] * sine(partial_phase[k])
                partial_phase[k] = wrap(partial_phase[k] + dt * ratio)
                partial_level[k] = partial_level[k] * partial_decay[k]
        else:
            raise ValueError(f"unknown wave {wave}")

        phase = phase + dt
        while phase >= 1:
            phase = phase - 1
            if wave == "noise":
                held_prev = held_next
                held_next = loop_noise[holds % len(loop_noise)] if loop else noise.next()
                holds += 1
        freq = min(max(freq * slide_step, v["fmin"]), v["fmax"])
        slide_step = slide_step * slide_change

        if v["lp_slide"]:
            lp_cut = lp_cut * lp_step
        for stage in lp:
            if v["lp_slide"]:
                stage.tune(lp_cut)
            x = stage.step(x)
        if hp:
            x = hp.step(x)
        if trem_depth:
            x = x * (1 - trem_depth * (0.5 + 0.5 * sine(trem_phase)))
            trem_phase = wrap(trem_phase + trem_rate / RATE)
        if j >= warm and start + i < total:
            out[start + i] = x * env[i] * v["gain"]
    return out


def soft_clip(x):
    """A cubic soft clipper: straight near 0, flat at +-2/3."""
    if x >= 1:
        return 2 / 3
    if x <= -1:
        return -2 / 3
    return x - x * x * x / 3


def weighted(xs):
    """The signal as the loudness measure hears it, modelled on the K-weighting of loudness meters: without
    what small speakers cannot play (below 100 Hz) and with the ear's extra sensitivity above 1.5 kHz (+4 dB)."""
    low_cut = Filter(100, high=True)
    presence = Filter(1500, high=True)
    boost = decibels(4) - 1
    out = []
    for x in xs:
        x = low_cut.step(x)
        out.append(x + boost * presence.step(x))
    return out


def loudest_rms(xs, window=samples(50), hop=samples(5)):
    """The RMS of the loudest 50 ms (the whole sound when shorter)."""
    squares = [x * x for x in xs]
    window = min(window, len(xs))
    best = 0.0
    for start in range(0, len(xs) - window + 1, hop):
        acc = 0.0
        for k in range(start, start + window):
            acc = acc + squares[k]
        best = max(best, acc)
    return math.sqrt(best / window)


def loudness(xs):
    """The RMS of the loudest 50 ms of the weighted signal: how loud the sound is heard."""
    return loudest_rms(weighted(xs))


def render(name, sound):
    """The sound's 16-bit samples: the voices mixed, the peak set to 1 and, with `drive`, pushed into the soft
    clipper, then the whole scaled to the row's loudness."""
    voices = sound["voices"]
    loop = samples(sound["loop"]) if "loop" in sound else None
    total = loop or max(voice_length(v) for v in voices)
    mix = [0.0] * total
    for k, v in enumerate(voices):
        part = render_voice(v, f"{name}:{k}", total, loop)
        for i in range(total):
            mix[i] = mix[i] + part[i]
    peak = max(abs(x) for x in mix)
    if peak == 0:
        raise ValueError(f"{name} is silent")
    drive = 1 + sound.get("drive", 0.0)
    mix = [soft_clip(x / peak * drive) for x in mix] if drive > 1 else [x / peak for x in mix]
    gain = decibels(sound["level"]) * FULL_SCALE / loudness(mix)
    return [min(max(int(math.floor(x * gain + 0.5)), -FULL_SCALE), FULL_SCALE) for x in mix]


def wav_bytes(pcm):
    """A 16-bit mono PCM WAV file at RATE with the canonical 44-byte header."""
    data = struct.pack(f"<{len(pcm)}h", *pcm)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(data))
    return header + data
