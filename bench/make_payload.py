#!/usr/bin/env python3
"""Writes the install benchmark's payload: about 60 MB in about 2,000 files
(text, random and structured binary), the same bytes on every run, and an
"Install.xml" whose components list every file.

Usage: make_payload.py OUT_DIR [--mb 60] [--files 2000]
  OUT_DIR/product/...         the payload (the PRODUCT package and the NSIS input)
  OUT_DIR/setup/Install.xml   the benchmark setup's script
"""
import argparse
import os
import random
import shutil
import struct

SEED = 0x5645534B  # fixed: the figures of two runs must come from the same bytes

WORDS = ("the of and to in is that for it as with was on be by this are from at or an have not "
         "which but all were when we there can more if no out so said what up its about into than "
         "them only other new some could time these two may then do first any like now my such "
         "player media audio video stream codec playlist volume track album artist equalizer "
         "subtitle frame buffer decoder render window skin plugin channel sample rate").split()

KINDS = (("txt", 0.40), ("bin", 0.30), ("dat", 0.30))  # text, random, structured binary


def text_bytes(rng, size):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choices(WORDS, k=rng.randint(4, 16))) + ".\r\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode("ascii")[:size]


def random_bytes(rng, size):
    return rng.randbytes(size)


def structured_bytes(rng, size):
    # Records of a media index: counters, small values and noise, the kind of
    # data that compresses to about a third.
    out = bytearray()
    i = 0
    while len(out) < size:
        out += struct.pack("<IIHH8s", i, i * 40 + rng.randint(0, 3), rng.randint(0, 15), 0x7F,
                           rng.randbytes(2) + b"\0" * 6)
        i += 1
    return bytes(out[:size])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--mb", type=float, default=60)
    parser.add_argument("--files", type=int, default=2000)
    args = parser.parse_args()
    rng = random.Random(SEED)

    # Log-uniform sizes (many small files, a few large ones), scaled to the total.
    weights = [2 ** rng.uniform(0, 9) for _ in range(args.files)]
    total = int(args.mb * 1024 * 1024)
    scale = total / sum(weights)
    sizes = [max(1, int(w * scale)) for w in weights]
    sizes[-1] += total - sum(sizes)

    product = os.path.join(args.out, "product")
    shutil.rmtree(product, ignore_errors=True)
    names = []
    for index, size in enumerate(sizes):
        ext = rng.choices([k for k, _ in KINDS], weights=[w for _, w in KINDS])[0]
        folder = "Data%02d\\Part%d" % (index % 40, index % 3) if index % 5 else "Data%02d" % (index % 40)
        name = "%s\\file%04d.%s" % (folder, index, ext)
        data = {"txt": text_bytes, "bin": random_bytes, "dat": structured_bytes}[ext](rng, size)
        path = os.path.join(product, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        names.append(name)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The install benchmark's setup: every payload file in one component list. -->",
             "<installer>", "  <setup/>", "  <product>", "    <Settings>"]
    for key, value in (("ProductName", "Vesk"), ("Publisher", "Vesk Media Software"),
                       ("ProductVersion", "5.10"), ("ProductVersionId", "5100"),
                       ("ProductVersionNo", "5.10.0.5100"), ("BuildDate", "2025-12-12"),
                       ("HomePage", "https://vesk.example.org/")):
        lines.append('      <Setting name="%s" value="%s"/>' % (key, value))
    lines += ["    </Settings>", "    <Components>"]
    lines += ['      <File name="$DEST\\%s">%s</File>' % (n, n) for n in names]
    lines += ["    </Components>", "  </product>", "</installer>", ""]
    os.makedirs(os.path.join(args.out, "setup"), exist_ok=True)
    with open(os.path.join(args.out, "setup", "Install.xml"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
