#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/: one short clip per named sound, one per social
animation, and the music loops. 48 kHz mono 16-bit WAV. Every run writes the same bytes (fixed
seeds, no time stamps). Run it from anywhere; the output is committed beside it. Standard library
only."""

import math
import random
import struct
import wave
from pathlib import Path

SOUNDS = Path(__file__).resolve().parent.parent / "content" / "sounds"
RATE = 48000
PEAK = 0.5  # the mixer's default chain plays sounds at unity, so leave headroom for overlaps


def note(name):
    """Frequency of a note such as "A4" or "C#5"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, count, attack, release):
    """Linear attack and exponential-looking release over a tone of `count` samples."""
    t = i / RATE
    rest = (count - i) / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, rest / release) if release > 0 else 1.0
    return a * r * r


def tone(freq, seconds, attack=0.005, release=0.05, end_freq=None, shape="sine", decay=0.0):
    """A tone that may glide to end_freq; decay is an extra exponential fade per second."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        f = freq if end_freq is None else freq + (end_freq - freq) * i / count
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        out.append(v * envelope(i, count, attack, release) * math.exp(-decay * i / RATE))
    return out


def noise(seconds, seed, attack=0.002, release=0.05, smooth=0.0):
    """White noise, optionally low-passed by a one-pole filter (smooth 0..1)."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(count):
        v = rng.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        out.append(last * envelope(i, count, attack, release))
    return out


def mix(*parts):
    """Sums (offset seconds, samples, gain) parts into one clip."""
    length = max(int(off * RATE) + len(s) for off, s, _ in parts)
    out = [0.0] * length
    for off, samples, gain in parts:
        start = int(off * RATE)
        for i, v in enumerate(samples):
            out[start + i] += v * gain
    return out


def arpeggio(notes, step, length, **kw):
    return mix(*[(i * step, tone(note(n), length, **kw), 1.0) for i, n in enumerate(notes)])


def normalised(samples, peak=PEAK):
    top = max((abs(v) for v in samples), default=0.0)
    return [v * peak / top for v in samples] if top > 0 else samples


def write(name, samples, peak=PEAK):
    SOUNDS.mkdir(parents=True, exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767)))) for v in normalised(samples, peak))
    with wave.open(str(SOUNDS / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def named_sounds():
    """One clip per sound name of the sound manager (None has none)."""
    return {
        "Click": mix((0, tone(2000, 0.03, attack=0.001, release=0.02, decay=60), 1.0),
                     (0, noise(0.015, 1, release=0.01), 0.3)),
        "Jump": tone(300, 0.18, end_freq=720, shape="triangle", release=0.06),
        "Pop": tone(500, 0.08, end_freq=1300, attack=0.002, release=0.04),
        "DiamondPickup": arpeggio(["E6", "G#6", "B6", "E7"], 0.05, 0.18, release=0.12),
        "LevelUp": arpeggio(["C5", "E5", "G5", "C6"], 0.12, 0.45, shape="triangle", release=0.3),
        "OpenPortal": mix((0, tone(180, 1.2, end_freq=900, attack=0.2, release=0.4), 0.7),
                          (0, noise(1.2, 2, attack=0.3, release=0.5, smooth=0.9), 0.8)),
        "Coin": mix((0, tone(note("B5"), 0.07, release=0.02, shape="square"), 1.0),
                    (0.07, tone(note("E6"), 0.16, release=0.12, shape="square"), 1.0)),
        "FlagCapture": mix((0, arpeggio(["G4", "C5", "E5"], 0.14, 0.3, shape="square", release=0.1), 1.0),
                           (0.42, tone(note("G5"), 0.6, shape="square", release=0.4), 1.0),
                           (0.42, tone(note("C5"), 0.6, release=0.4), 0.6)),
        "Exp": tone(880, 0.1, end_freq=1320, release=0.06),
        "RouletteSlot": mix((0, tone(1500, 0.035, attack=0.001, release=0.02, decay=80), 1.0),
                            (0, noise(0.01, 3, release=0.008), 0.2)),
        "WinGetItem": mix((0, arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.07, 0.7, release=0.5), 1.0),
                          (0.35, tone(note("C4"), 0.7, release=0.5, shape="triangle"), 0.6)),
        "LootboxFall": mix((0, tone(130, 0.4, end_freq=45, attack=0.001, release=0.3, decay=6), 1.0),
                           (0, noise(0.12, 4, release=0.1, smooth=0.7), 0.6)),
        "LootboxOpen": mix((0, noise(0.25, 5, attack=0.01, release=0.2, smooth=0.5), 0.5),
                           (0.1, arpeggio(["A5", "C#6", "E6"], 0.08, 0.4, release=0.3), 1.0)),
    }


def animation_sounds(count=8):
    """A short motif per social animation, each on its own notes."""
    scale = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6"]
    clips = {}
    for index in range(count):
        notes = [scale[(index + k * 2) % len(scale)] for k in range(3)]
        clips[f"Anim_{index}"] = arpeggio(notes, 0.1, 0.25, shape="triangle", release=0.18)
    return clips


def pad(chord, seconds, seed):
    """A soft sustained chord with a little noise air, for music loops."""
    return mix(*[(0, tone(note(n), seconds, attack=0.4, release=0.4, shape="triangle"), 0.5) for n in chord],
               (0, noise(seconds, seed, attack=0.4, release=0.4, smooth=0.97), 0.05))


def loop(chords, bar, melody, seed):
    """Bars of chords with a melody of (bar offset in beats, note) on top; four beats a bar."""
    beat = bar / 4
    parts = [(i * bar, pad(c, bar, seed + i), 1.0) for i, c in enumerate(chords)]
    parts += [(t * beat, tone(note(n), beat * 0.9, release=beat * 0.5), 0.5) for t, n in melody]
    out = mix(*parts)
    return out[: int(len(chords) * bar * RATE)]


def music():
    return {
        "Music_MainMenu": loop([["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]], 2.0,
                               [(0, "E5"), (1, "G5"), (2, "C6"), (4, "C5"), (6, "E5"), (8, "A4"), (9, "C5"),
                                (10, "F5"), (12, "D5"), (13, "B4"), (14, "G4")], 10),
        "Music_Location": loop([["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "E4"]],
                               2.4, [(0, "A4"), (2, "D5"), (5, "F#5"), (8, "G4"), (10, "B4"), (13, "E5")], 20),
    }


def main():
    clips = {**named_sounds(), **animation_sounds(), **music()}
    for name, samples in sorted(clips.items()):
        write(name, samples, peak=0.35 if name.startswith("Music_") else PEAK)
    print(f"{len(clips)} sounds in {SOUNDS}")


if __name__ == "__main__":
    main()
