#!/usr/bin/env python3
"""Sound effects of Velsker Vidurezar, synthesised in code.

This script makes the game's three short effects from scratch and writes
them as RIFF WAVE files (PCM, mono, 8 bits unsigned, 8000 samples per
second):

  bar-cleared.wav     228   4072 samples (0.509 s)  a quick rising jingle
                            (F major arpeggio on bright bell tones that
                            ring on into a chord over a soft low F and C)
                            and a cheer of a few voices and some breath
  glass-breaks.wav    229   2304 samples (0.288 s)  a glass shattering: a
                            sharp crack, a shower of high inharmonic shards
                            and a small splash with a few drops
  glass-launched.wav  230    956 samples (0.120 s)  a wooden slide (noise
                            through a sweeping wood resonance, with a
                            grainy stick-slip roughness) and a short, soft
                            clink, quieter than the other two

Usage:

  python3 tools/sound/make_sounds.py [OUTPUT_DIRECTORY]

The files go to resources/sounds/ of the repository unless a directory is
given.  Only the Python standard library is used.  The output is fully
deterministic: the noise comes from a fixed-seed xorshift generator, so an
unchanged script rewrites byte-identical files.

Every effect is mixed in floating point, freed of any DC offset, scaled to
a fixed peak (well inside 1..254 once quantised) and faded in and out with
raised-cosine ramps, so that the first and the last samples are silence
(128) and nothing clicks.  The sample counts are fixed: the game's sound
player expects exactly these lengths.
"""

import math
import os
import sys
import wave

RATE = 8000
NYQUIST_GUARD = 3800.0  # no partial above this, so nothing folds back

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_OUT = os.path.join(ROOT, "resources", "sounds")

TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------------------
# Building blocks
# ---------------------------------------------------------------------------

class Noise:
    """Deterministic white noise in [-1, 1) from a 32-bit xorshift."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next_u32(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self, lo=0.0, hi=1.0):
        return lo + (hi - lo) * (self.next_u32() / 4294967296.0)

    def sample(self):
        return self.uniform(-1.0, 1.0)

    def block(self, n):
        return [self.sample() for _ in range(n)]


class Biquad:
    """Second-order filter after the well-known audio cookbook formulas."""

    def __init__(self):
        self.b0 = self.b1 = self.b2 = self.a1 = self.a2 = 0.0
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def _set(self, b0, b1, b2, a0, a1, a2):
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0

    def bandpass(self, freq, q):
        w = TWO_PI * freq / RATE
        alpha = math.sin(w) / (2.0 * q)
        self._set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha)
        return self

    def lowpass(self, freq, q=0.7071):
        w = TWO_PI * freq / RATE
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        self._set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha)
        return self

    def highpass(self, freq, q=0.7071):
        w = TWO_PI * freq / RATE
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        self._set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha)
        return self

    def step(self, x):
        y = self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y

    def run(self, xs):
        return [self.step(x) for x in xs]


def silence(n):
    return [0.0] * n


def add_into(dst, src, start=0, gain=1.0):
    """Mixes src into dst from sample `start`, cutting what falls outside."""
    for i, v in enumerate(src):
        j = start + i
        if 0 <= j < len(dst):
            dst[j] += gain * v


def env_perc(n, attack, tau):
    """Percussive envelope: a linear attack of `attack` seconds, then an
    exponential decay with time constant `tau` seconds."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(i - a) / (tau * RATE)))
    return out


def tone(n, freq, partials, attack, tau, vibrato=0.0, vib_rate=6.0, glide=None):
    """Additive tone: partials is a list of (ratio, amplitude, decay factor);
    a partial's own decay is tau * factor.  Partials above the guard are
    left out.  `glide` (ratio at the end) bends the pitch exponentially."""
    a = max(1, int(attack * RATE))
    out = silence(n)
    for ratio, amp, dfac in partials:
        if freq * ratio * (glide or 1.0) > NYQUIST_GUARD or freq * ratio > NYQUIST_GUARD:
            continue
        phase = 0.0
        decay = tau * dfac * RATE
        for i in range(n):
            t = i / RATE
            f = freq * ratio
            if glide:
                f *= glide ** (i / n)
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TWO_PI * vib_rate * t)
            phase += TWO_PI * f / RATE
            e = i / a if i < a else math.exp(-(i - a) / decay)
            out[i] += amp * e * math.sin(phase)
    return out


def finish(samples, peak, fade_in, fade_out):
    """Removes DC, scales to `peak` (of full scale), applies raised-cosine
    fades of the given lengths in samples and quantises to unsigned 8 bits."""
    hp = Biquad().highpass(30.0)
    xs = hp.run(samples)
    top = max(abs(v) for v in xs) or 1.0
    xs = [v * peak / top for v in xs]
    n = len(xs)
    for i in range(fade_in):
        xs[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(fade_out):
        xs[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)
    out = bytearray()
    for v in xs:
        q = int(math.floor(128.0 + 127.0 * v + 0.5))
        if not 1 <= q <= 254:
            raise ValueError("sample out of range: %d" % q)
        out.append(q)
    return bytes(out)


def write_wav(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


# ---------------------------------------------------------------------------
# 228: bar cleared
# ---------------------------------------------------------------------------

# The cheer's level against the bells: loud enough to be heard as voices.
CHEER_GAIN = 1.8


def bar_cleared():
    n = 4072
    mix = silence(n)
    add_into(mix, cleared_bells(n))
    add_into(mix, cleared_cheer(n), 0, CHEER_GAIN)
    return finish(mix, 0.82, 16, 480)


def cleared_bells(n):
    mix = silence(n)
    # A rising F major arpeggio (the tune's key) on a bright, bell-like
    # tone (strong upper harmonics that die away faster than the
    # fundamental); every note rings on, so the run ends as a chord.
    bell = [(1.0, 1.0, 1.0), (2.0, 0.55, 0.6), (3.0, 0.35, 0.45), (4.0, 0.22, 0.35),
            (5.0, 0.12, 0.3), (6.0, 0.08, 0.25)]
    notes = [(0.000, 349.23, 0.9), (0.055, 440.00, 0.9), (0.110, 523.25, 0.95),
             (0.165, 698.46, 1.0), (0.235, 880.00, 0.45), (0.235, 1046.50, 0.35)]
    for start, freq, amp in notes:
        s = int(start * RATE)
        add_into(mix, tone(n - s, freq, bell, 0.003, 0.22, vibrato=0.002), s, 0.55 * amp)
    # Body under the top note: a soft, round low F and C (few harmonics, a
    # gentle attack) that carry the chord in the low mids.
    horn = [(1.0, 1.0, 1.0), (2.0, 0.4, 0.7), (3.0, 0.15, 0.5)]
    for freq, amp in [(174.61, 0.55), (261.63, 0.35)]:
        s = int(0.165 * RATE)
        add_into(mix, tone(n - s, freq, horn, 0.012, 0.16), s, amp)
    return mix


def cleared_cheer(n):
    # A little cheer: a few voices shouting a bright "hey", each a harmonic
    # series shaped by vowel formants, sliding up and falling back.
    noise = Noise(0x228C4EE5)
    formants = [(750.0, 130.0, 1.0), (1250.0, 160.0, 0.6), (2550.0, 220.0, 0.25)]

    def formant_gain(f):
        return sum(g / (1.0 + ((f - fc) / bw) ** 2) for fc, bw, g in formants)

    cheer = silence(n)
    for v in range(5):
        f0 = noise.uniform(190.0, 330.0)
        start = int(noise.uniform(0.17, 0.24) * RATE)
        length = int(noise.uniform(0.20, 0.27) * RATE)
        vib = noise.uniform(5.0, 7.5)
        phase = [0.0] * 20
        for i in range(length):
            j = start + i
            if j >= n:
                break
            x = i / length
            # pitch: up by a fifth-ish quickly, then sag a little
            bend = 1.0 + 0.35 * min(1.0, x * 4.0) - 0.12 * max(0.0, x - 0.3)
            f = f0 * bend * (1.0 + 0.012 * math.sin(TWO_PI * vib * i / RATE))
            e = min(1.0, i / (0.03 * RATE)) * (1.0 - x) ** 1.5
            acc = 0.0
            for k in range(1, 20):
                fk = f * k
                if fk > NYQUIST_GUARD:
                    break
                phase[k] += TWO_PI * fk / RATE
                acc += formant_gain(fk) / k ** 0.6 * math.sin(phase[k])
            cheer[j] += e * acc
    # breath of the crowd: band-limited noise under the voices
    breath = Biquad().bandpass(1500.0, 0.6).run(noise.block(n))
    s = int(0.17 * RATE)
    for i in range(s, n):
        x = (i - s) / (n - s)
        cheer[i] += 0.8 * breath[i] * min(1.0, x * 8.0) * (1.0 - x) ** 2
    top = max(abs(v) for v in cheer) or 1.0
    return [v / top for v in cheer]


# ---------------------------------------------------------------------------
# 229: a glass breaks
# ---------------------------------------------------------------------------

def glass_breaks():
    n = 2304
    mix = silence(n)
    noise = Noise(0x229B4EA1)

    # the crack: a short burst of bright noise and a dull knock under it
    crack = Biquad().highpass(2200.0).run(noise.block(n))
    env = env_perc(n, 0.0005, 0.007)
    add_into(mix, [c * e for c, e in zip(crack, env)], 0, 1.0)
    add_into(mix, tone(n, 170.0, [(1.0, 1.0, 1.0)], 0.001, 0.012), 0, 0.35)

    # the shards: many little inharmonic rings, thinning out over time
    for k in range(34):
        u = noise.uniform()
        start = int((0.003 + 0.16 * u * u) * RATE)
        amp = noise.uniform(0.25, 1.0) * (1.0 - 0.6 * u)
        base = noise.uniform(1700.0, 3000.0)
        parts = [(1.0, 1.0, 1.0), (noise.uniform(1.18, 1.32), 0.6, 0.7),
                 (noise.uniform(1.45, 1.6), 0.35, 0.5)]
        tau = noise.uniform(0.008, 0.028)
        add_into(mix, tone(min(n - start, int(tau * 6 * RATE) + 8), base, parts, 0.0004, tau),
                 start, 0.32 * amp)

    # the splash: a soft wash of mid noise, and a few drops that chirp up
    wash = Biquad().bandpass(950.0, 0.8).run(noise.block(n))
    wash = Biquad().lowpass(2400.0).run(wash)
    s = int(0.035 * RATE)
    for i in range(s, n):
        t = (i - s) / RATE
        mix[i] += 0.9 * wash[i] * min(1.0, t / 0.02) * math.exp(-t / 0.07)
    for start, f_lo, f_hi, amp in [(0.075, 520.0, 1250.0, 0.45), (0.115, 640.0, 1500.0, 0.35),
                                   (0.160, 480.0, 1100.0, 0.3), (0.205, 700.0, 1650.0, 0.22)]:
        m = int(0.022 * RATE)
        drop = []
        phase = 0.0
        for i in range(m):
            f = f_lo * (f_hi / f_lo) ** (i / m)
            phase += TWO_PI * f / RATE
            drop.append(math.sin(phase) * min(1.0, i / 8.0) * math.exp(-i / (0.006 * RATE)))
        add_into(mix, drop, int(start * RATE), amp)

    return finish(mix, 0.85, 8, 240)


# ---------------------------------------------------------------------------
# 230: a glass is launched
# ---------------------------------------------------------------------------

# The launch's peak: played up to a few times a second, it stays quiet.
LAUNCH_PEAK = 0.42


def glass_launched():
    n = 956
    mix = silence(n)
    noise = Noise(0x230D51DE)

    # the slide: noise through a wood resonance that sweeps down as the
    # glass speeds away, roughened by an uneven stick-slip pulse
    bp = Biquad()
    body = Biquad().bandpass(1150.0, 2.5)
    grain_phase = 0.0
    slide = []
    for i in range(n):
        x = i / n
        bp.bandpass(780.0 - 330.0 * x, 1.3)
        w = noise.sample()
        y = bp.step(w) + 0.35 * body.step(w)
        grain_phase += TWO_PI * (48.0 + 18.0 * noise.uniform()) / RATE
        rough = 0.55 + 0.45 * max(0.0, math.sin(grain_phase)) ** 2
        e = min(1.0, i / (0.012 * RATE)) * (1.0 - x) ** 1.2
        slide.append(y * rough * e)
    top = max(abs(v) for v in slide) or 1.0
    add_into(mix, [v / top for v in slide], 0, 0.8)

    # the clink: the glass taps once on the counter, short and soft (it
    # sounds on every serve), then rattles lightly; a slower attack and
    # weaker upper partials keep it from ringing sharp
    glass = [(1.0, 1.0, 1.0), (1.333, 0.3, 0.6), (1.585, 0.15, 0.4)]
    add_into(mix, tone(n - 24, 1900.0, glass, 0.0012, 0.006), 24, 0.35)
    add_into(mix, tone(n - 520, 2010.0, glass, 0.0012, 0.004), 520, 0.12)

    # about 6 dB under the other effects: heard on every serve
    return finish(mix, LAUNCH_PEAK, 8, 160)


EFFECTS = [
    ("bar-cleared.wav", bar_cleared, 4072),
    ("glass-breaks.wav", glass_breaks, 2304),
    ("glass-launched.wav", glass_launched, 956),
]


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print("usage: make_sounds.py [OUTPUT_DIRECTORY]")
        return 0 if len(argv) == 2 else 2
    out_dir = argv[1] if len(argv) == 2 else DEFAULT_OUT
    os.makedirs(out_dir, exist_ok=True)
    for name, make, count in EFFECTS:
        data = make()
        if len(data) != count:
            raise ValueError("%s: %d samples, expected %d" % (name, len(data), count))
        write_wav(os.path.join(out_dir, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
