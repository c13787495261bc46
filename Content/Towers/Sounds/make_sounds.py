#!/usr/bin/env python3
"""Writes the game's short mono sounds beside this script: 16-bit PCM at 22050 Hz.

Run it again after changing a sound; the WAV files it writes are committed with it.
"""
import math
import os
import struct
import wave

RATE = 22050


def envelope(i, count, attack, release):
    t = i / RATE
    left = (count - i) / RATE
    gain = 1.0
    if t < attack:
        gain = t / attack
    if left < release:
        gain = min(gain, left / release)
    return gain


def tone(frequencies, seconds, volume, attack=0.005, release=0.05, harmonics=(1.0,)):
    """A note whose pitch glides through the given frequencies, with a few harmonics."""
    count = int(seconds * RATE)
    samples = []
    phase = 0.0
    for i in range(count):
        along = i / max(1, count - 1) * (len(frequencies) - 1)
        k = min(int(along), len(frequencies) - 2) if len(frequencies) > 1 else 0
        f = frequencies[k] if len(frequencies) == 1 else \
            frequencies[k] + (frequencies[k + 1] - frequencies[k]) * (along - k)
        phase += 2.0 * math.pi * f / RATE
        value = sum(h * math.sin(phase * (n + 1)) for n, h in enumerate(harmonics))
        samples.append(value * volume * envelope(i, count, attack, release))
    return samples


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    with wave.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))


def main():
    # A horn rising a fifth: a wave begins.
    write("WaveStart.wav", tone([392.0, 392.0, 587.3], 0.6, 0.8, attack=0.02, release=0.15,
                                harmonics=(1.0, 0.5, 0.25, 0.12)))
    # Two quick rising notes: the interface's confirmation.
    write("Confirm.wav", tone([880.0], 0.07, 0.6, release=0.02, harmonics=(1.0, 0.3)) +
          tone([1318.5], 0.09, 0.6, release=0.04, harmonics=(1.0, 0.3)))
    # A calm arpeggio of four notes that loops without a seam: every note ends at silence.
    music = []
    for f in (261.6, 329.6, 392.0, 329.6):
        music += tone([f], 0.5, 0.5, attack=0.03, release=0.2, harmonics=(1.0, 0.4, 0.1))
    write("MenuMusic.wav", music)
    # The tutorial panels coming in: a soft sweep up for a dialog, a short high blip for a hint.
    write("DialogOpen.wav", tone([330.0, 660.0], 0.25, 0.6, attack=0.01, release=0.08, harmonics=(1.0, 0.35, 0.1)))
    write("HintOpen.wav", tone([1046.5], 0.08, 0.5, release=0.03, harmonics=(1.0, 0.25)))


if __name__ == "__main__":
    main()
