"""Sound effects synthesised from tones and seeded noise: 16-bit PCM mono, 22050 Hz."""

import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.89  # about -1 dBFS: loud, never clipped


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, wave_shape="sine", freq_end=None, vibrato=0.0, vibrato_rate=0.0):
    """A tone whose pitch may glide exponentially from freq to freq_end."""
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    end = freq_end if freq_end is not None else freq
    for i in range(n):
        t = i / RATE
        f = freq * (end / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if wave_shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif wave_shape == "square":
            # A soft square: its odd harmonics, rolled off, so it does not buzz.
            v = sum(math.sin(2 * math.pi * p * k) / k for k in (1, 3, 5, 7)) * 0.9
        else:
            raise ValueError(wave_shape)
        out.append(v)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(int(round(seconds * RATE)))]


def lowpass(samples, cutoff, cutoff_end=None):
    """One-pole low-pass; the cutoff may glide linearly."""
    out, y = [], 0.0
    n = len(samples)
    for i, x in enumerate(samples):
        c = cutoff if cutoff_end is None else cutoff + (cutoff_end - cutoff) * i / max(1, n - 1)
        a = 1 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - y for x, y in zip(samples, low)]


def envelope(samples, attack=0.004, decay=None, hold=None, release=0.01):
    """Linear attack, then exponential decay (per second) or a hold, and a short release."""
    n = len(samples)
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        g = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            g *= math.exp(-decay * max(0.0, t - attack))
        left = (n - 1 - i) / RATE
        if release > 0 and left < release:
            g *= left / release
        out.append(x * g)
    return out


def mix(*parts, at=None):
    """Sums parts; `at` gives each part's start in seconds."""
    starts = at or [0.0] * len(parts)
    n = max(int(round(s * RATE)) + len(p) for s, p in zip(starts, parts))
    out = [0.0] * n
    for s, p in zip(starts, parts):
        o = int(round(s * RATE))
        for i, v in enumerate(p):
            out[o + i] += v
    return out


def gain(samples, g):
    return [x * g for x in samples]


def fit(samples, seconds):
    """Cut or pad to an exact length."""
    n = int(round(seconds * RATE))
    return (samples + [0.0] * n)[:n]


def normalise(samples, peak=PEAK):
    top = max(abs(x) for x in samples)
    return [x * peak / top for x in samples] if top > 0 else samples


# ---------------------------------------------------------------- the effects


def hit(rng):
    thump = envelope(tone(190, 0.26, freq_end=55), decay=18)
    crack = envelope(lowpass(noise(0.26, rng), 3200), decay=45)
    return mix(thump, gain(crack, 0.7))


def die(rng):
    fall = envelope(tone(520, 0.7, "square", freq_end=120, vibrato=0.04, vibrato_rate=9),
                    attack=0.01, decay=2.6, release=0.06)
    thud = envelope(tone(110, 0.2, freq_end=40), decay=16)
    return mix(gain(fall, 0.6), thud, at=[0, 0.6])


def kick(rng):
    whoosh = envelope(lowpass(noise(0.14, rng), 600, 3800), attack=0.09, decay=10, release=0.04)
    thump = envelope(tone(170, 0.26, freq_end=48), decay=14)
    smack = envelope(highpass(noise(0.05, rng), 1200), decay=90)
    return mix(gain(whoosh, 0.6), thump, gain(smack, 0.7), at=[0, 0.1, 0.1])


def throw(rng):
    swish = envelope(lowpass(noise(0.2, rng), 500, 5000), attack=0.04, decay=14, release=0.05)
    zip_ = envelope(tone(300, 0.16, freq_end=1000), attack=0.01, decay=18)
    return mix(swish, gain(zip_, 0.25))


def no_ammo(rng):
    def click():
        snap = envelope(highpass(noise(0.03, rng), 2500), attack=0.0005, decay=220, release=0)
        ring = envelope(tone(1800, 0.05), attack=0.0005, decay=140)
        return mix(snap, gain(ring, 0.5))

    return mix(click(), click(), silence(0.2), at=[0, 0.09, 0])


def replenish(rng):
    insert = envelope(highpass(noise(0.04, rng), 1500), attack=0.001, decay=120, release=0)
    notes = [
        envelope(tone(f, 0.16, "triangle"), attack=0.004, decay=16) for f in (660, 880, 1320)
    ]
    return mix(gain(insert, 0.8), *notes, at=[0, 0.04, 0.13, 0.22])


def toe_death(rng):
    parts = []
    for i, (a, b, length) in enumerate(((440, 370, 0.22), (370, 300, 0.22), (300, 110, 0.46))):
        parts.append(envelope(tone(a, length, "square", freq_end=b, vibrato=0.03,
                                   vibrato_rate=7), attack=0.01, decay=2.5, release=0.04))
    return mix(*parts, at=[0, 0.24, 0.48])


def run(rng):
    """Two soft footsteps in exactly half a second; silent at both ends, so it loops."""

    def step(freq):
        scuff = envelope(lowpass(noise(0.16, rng), 900), attack=0.003, decay=38)
        body = envelope(tone(freq, 0.16, freq_end=freq * 0.6), attack=0.003, decay=32)
        return mix(gain(scuff, 0.8), body)

    return fit(mix(step(95), step(85), at=[0.01, 0.26]), 0.5)


def impact(kind, rng):
    if kind == 0:  # the gold ball: a round pop
        pop = envelope(tone(620, 0.18, freq_end=180), attack=0.001, decay=24)
        tick = envelope(highpass(noise(0.02, rng), 2000), attack=0.0005, decay=200, release=0)
        return mix(pop, gain(tick, 0.6))
    if kind == 1:  # the crystal: a glassy ping
        partials = [(1760, 1.0, 9), (2776, 0.5, 12), (4235, 0.3, 16), (5919, 0.15, 20)]
        ping = mix(*[envelope(gain(tone(f, 0.45), a), attack=0.001, decay=d)
                     for f, a, d in partials])
        shatter = envelope(highpass(noise(0.06, rng), 4000), attack=0.001, decay=60, release=0)
        return mix(ping, gain(shatter, 0.5))
    if kind == 2:  # the throwing star: a crunchy burst
        raw = noise(0.34, rng)
        held = [raw[i - i % 8] for i in range(len(raw))]  # sample-and-hold grit
        crunch = envelope(lowpass(held, 2600), attack=0.001, decay=11)
        thud = envelope(tone(95, 0.25, freq_end=45), decay=16)
        return mix(crunch, gain(thud, 0.8))
    raise ValueError(kind)


def countdown_tick(rng):
    return envelope(mix(tone(880, 0.14), gain(tone(1760, 0.14), 0.25)), attack=0.003, decay=22)


def countdown_go(rng):
    chord = mix(*[gain(tone(f, 0.5, "triangle"), a) for f, a in ((660, 0.6), (1320, 1.0),
                                                                    (1760, 0.5))])
    return envelope(chord, attack=0.005, decay=5.5, release=0.05)


def game_over(rng):
    notes = []
    for f in (523.25, 659.25, 783.99):  # C5 E5 G5, then a held C major chord
        notes.append(envelope(tone(f, 0.2, "triangle"), attack=0.005, decay=8))
    chord = mix(*[gain(tone(f, 1.0, "triangle"), 0.6) for f in (523.25, 659.25, 783.99, 1046.5)])
    notes.append(envelope(chord, attack=0.01, decay=2.6, release=0.15))
    return mix(*notes, at=[0, 0.16, 0.32, 0.5])


def click(rng):
    blip = envelope(tone(2100, 0.045), attack=0.001, decay=110, release=0.004)
    tick = envelope(highpass(noise(0.01, rng), 3000), attack=0.0005, decay=400, release=0)
    return mix(blip, gain(tick, 0.4))


# Name: (maker, seed, peak). The footsteps loop under play and the click is heard often, so both
# sit lower than the rest.
SOUNDS = {
    "hit": (hit, 101, PEAK),
    "die": (die, 102, PEAK),
    "kick": (kick, 103, PEAK),
    "throw": (throw, 104, PEAK),
    "no_ammo": (no_ammo, 105, PEAK),
    "replenish": (replenish, 106, PEAK),
    "toe_death": (toe_death, 107, PEAK),
    "run": (run, 108, 0.6),
    "impact_0": (lambda rng: impact(0, rng), 109, PEAK),
    "impact_1": (lambda rng: impact(1, rng), 110, PEAK),
    "impact_2": (lambda rng: impact(2, rng), 111, PEAK),
    "countdown_tick": (countdown_tick, 112, PEAK),
    "countdown_go": (countdown_go, 113, PEAK),
    "game_over": (game_over, 114, PEAK),
    "click": (click, 115, 0.7),
}


def to_pcm(samples):
    return b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, x)) * 32767)))
                    for x in samples)


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(samples))


def write_all(root):
    written = []
    lengths = {}
    for name, (make, seed, peak) in SOUNDS.items():
        samples = normalise(make(random.Random(seed)), peak)
        path = f"{root}/sounds/{name}.wav"
        write_wav(path, samples)
        written.append(path)
        lengths[name] = len(samples) / RATE
    return written, lengths
