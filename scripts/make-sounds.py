#!/usr/bin/env python3
"""Writes the event sounds (data/sound/*.wav) the client plays: a server notice, a contact
coming online, a received message, a ringing call and a change of contact group.

Every sound is a few tones made here (sine waves with soft edges), so the files are our own.
They are 22,050 Hz, 16-bit mono PCM, which the client's WAV reader takes. Run it again after
changing it; the output is committed so that a build needs no Python, and it is the same
byte for byte on every run.
"""
import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "sound")
RATE = 22050


def tone(freqs, seconds, volume=0.35):
    """A chord of `freqs` (Hz) with 8 ms fades at both ends, as floats in -1..1."""
    n = int(RATE * seconds)
    fade = int(RATE * 0.008)
    out = []
    for i in range(n):
        edge = min(1.0, i / fade, (n - 1 - i) / fade)
        s = sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
        out.append(volume * edge * s)
    return out


def quiet(seconds):
    return [0.0] * int(RATE * seconds)


def chime(freq, seconds, volume=0.35):
    """A struck note that dies away: the tone and its octave under a falling envelope."""
    n = int(RATE * seconds)
    fade = int(RATE * 0.004)
    out = []
    for i in range(n):
        t = i / RATE
        edge = min(1.0, i / fade, (n - 1 - i) / fade)
        s = 0.75 * math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        out.append(volume * edge * math.exp(-5.0 * t) * s)
    return out


SOUNDS = {
    # A server notice: two falling chimes.
    "system.wav": chime(1046.5, 0.35) + chime(784.0, 0.5),
    # A contact comes online: three rising notes.
    "global.wav": tone([523.3], 0.09) + tone([659.3], 0.09) + tone([784.0], 0.16),
    # A message arrives: a short double beep.
    "msg.wav": tone([1318.5], 0.06) + quiet(0.05) + tone([1318.5], 0.09),
    # A call rings: two bursts of a two-tone ring.
    "ring.wav": tone([440.0, 480.0], 0.4) + quiet(0.2) + tone([440.0, 480.0], 0.4),
    # Another contact group is shown: one soft blip.
    "folder.wav": tone([880.0], 0.05, 0.25),
}


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767))))
                      for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in SOUNDS.items():
        write(os.path.join(OUT, name), samples)
    print("sounds written to", OUT)


if __name__ == "__main__":
    main()
