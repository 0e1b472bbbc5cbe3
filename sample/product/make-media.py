#!/usr/bin/env python3
"""Writes the sample product's media files into files/Media: a short tone as a
WAV file (PCM, 8 kHz, mono, 8 bit) and an M3U playlist that lists it. Both are
made from nothing but arithmetic, so they carry no one's recording.

Usage: make-media.py [FOLDER]   (default: files/Media beside this script)
"""
import math
import os
import struct
import sys


def tone(seconds, frequency, rate=8000):
    samples = bytearray()
    count = int(seconds * rate)
    for i in range(count):
        # A short fade in and out keeps the tone from clicking.
        envelope = min(1.0, i / 200, (count - i) / 200)
        samples.append(128 + int(100 * envelope * math.sin(2 * math.pi * frequency * i / rate)))
    return bytes(samples)


def wav(samples, rate=8000):
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    if len(samples) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "files", "Media")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Sample.wav"), "wb") as f:
        f.write(wav(tone(0.25, 440) + tone(0.25, 660)))
    with open(os.path.join(folder, "Sample.m3u"), "wb") as f:
        f.write(b"#EXTM3U\r\n#EXTINF:1,Vesk - Sample tone\r\nSample.wav\r\n")


if __name__ == "__main__":
    main()
