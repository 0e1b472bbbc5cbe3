#!/usr/bin/env python3
"""Draws the images of the sample setup from code (Python's standard library
only: PNG written with zlib, icons as 32-bit DIB icons):

  sample/setup/header.png, header_dark.png      640 x 53 wizard header, light and dark
  sample/setup/wizard_light.png, wizard_dark.png 188 x 435 side image of full-screen pages
  (both drawn at twice that size: the wizard scales them into their places,
  so they stay sharp up to 200 %)
  sample/setup/addons.png                        96 x 96 picture of the add-ons page
  the flag icons of English.lng and Russian.lng  16 x 16 icons, written into the
                                                 "Icon" line of their "File" section

The results are committed; run this again only to change them.
Usage: make-sample-images.py [SETUP-FOLDER]   (default: sample/setup)
"""
import os
import re
import struct
import sys
import zlib


class Canvas:
    """Drawing coordinates are at 96 DPI; the pixels are Scale times as many."""

    def __init__(self, width, height, colour=(0, 0, 0, 255), scale=1):
        self.scale = scale
        self.width = width * scale
        self.height = height * scale
        self.pixels = [list(colour) for _ in range(self.width * self.height)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        alpha = coverage * colour[3] / 255
        p = self.pixels[y * self.width + x]
        for i in range(3):
            p[i] = round(p[i] * (1 - alpha) + colour[i] * alpha)
        p[3] = max(p[3], round(255 * alpha))

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour):
        x0, y0, x1, y1 = (v * self.scale for v in (x0, y0, x1, y1))
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.blend(x, y, colour)

    def shape(self, inside, box, colour, samples=4):
        """Fills the points for which inside(x, y) holds, with edge coverage
        from samples x samples points per pixel."""
        x0, y0, x1, y1 = (v * self.scale for v in box)
        step = 1 / samples
        k = 1 / self.scale
        for y in range(max(0, int(y0)), min(self.height, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.width, int(x1) + 1)):
                hits = sum(inside((x + (i + 0.5) * step) * k, (y + (j + 0.5) * step) * k)
                           for i in range(samples) for j in range(samples))
                self.blend(x, y, colour, hits / (samples * samples))

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r, width, colour):
        inner = r - width
        self.shape(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), colour)

    def triangle(self, a, b, c, colour):
        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        def inside(x, y):
            s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
            return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

        xs, ys = (a[0], b[0], c[0]), (a[1], b[1], c[1])
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))

    def ico(self):
        """One 32-bit image with its (empty) AND mask, rows bottom-up."""
        xor = bytearray()
        for y in reversed(range(self.height)):
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                xor.extend((b, g, r, a))
        mask_row = ((self.width + 31) // 32) * 4
        mask = bytes(mask_row * self.height)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        image = info + bytes(xor) + mask
        directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", self.width, self.height, 0, 0, 1, 32,
                                                               len(image), 6 + 16)
        return directory + image


ACCENT_LIGHT = (0x1C, 0x67, 0xAC)
ACCENT_DARK = (0xDE, 0x8C, 0x33)


def logo(canvas, cx, cy, r, ring_colour, play_colour):
    """The Vesk mark: a ring around a play triangle."""
    canvas.ring(cx, cy, r, max(2, r / 7), ring_colour + (255,))
    s = r * 0.5
    canvas.triangle((cx - s * 0.6, cy - s), (cx - s * 0.6, cy + s), (cx + s, cy), play_colour + (255,))


def header(dark):
    c = Canvas(640, 53, scale=2)
    if dark:
        c.vertical_gradient((0x30, 0x30, 0x30), (0x1E, 0x1E, 0x1E))
        accent = ACCENT_DARK
    else:
        c.vertical_gradient((0xFF, 0xFF, 0xFF), (0xE8, 0xEE, 0xF5))
        accent = ACCENT_LIGHT
    # Soft waves behind the mark, kept left of the header's text area (x >= 144).
    for i, alpha in enumerate((40, 28, 18)):
        c.disc(40 + i * 34, 60 + i * 6, 46 - i * 4, accent + (alpha,))
    logo(c, 30, 26, 18, accent, accent)
    return c


def wizard(dark):
    c = Canvas(188, 435, scale=2)
    if dark:
        c.vertical_gradient((0x3A, 0x2A, 0x18), (0x14, 0x14, 0x14))
        ring, play = ACCENT_DARK, (0xF5, 0xF5, 0xF5)
    else:
        c.vertical_gradient(ACCENT_LIGHT, (0x0E, 0x34, 0x5A))
        ring, play = (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF)
    for i, (x, y, r) in enumerate(((30, 360, 90), (170, 300, 70), (100, 430, 60))):
        c.disc(x, y, r, (0xFF, 0xFF, 0xFF, 14 + 6 * i))
    logo(c, 94, 150, 56, ring, play)
    # Equaliser bars under the mark.
    for i, h in enumerate((18, 30, 44, 26, 36, 14, 24)):
        x = 46 + i * 14
        c.rect(x, 262 - h, x + 9, 262, ring + (200,))
    return c


def addons():
    c = Canvas(96, 96, (0, 0, 0, 0))
    c.disc(48, 48, 44, ACCENT_LIGHT + (255,))
    c.rect(30, 42, 66, 54, (0xFF, 0xFF, 0xFF, 255))
    c.rect(42, 30, 54, 66, (0xFF, 0xFF, 0xFF, 255))
    return c


def flag_english():
    c = Canvas(16, 16, (0, 0, 0, 0))
    c.rect(0, 3, 16, 13, (0x01, 0x21, 0x69, 255))
    c.rect(0, 6, 16, 10, (0xFF, 0xFF, 0xFF, 255))
    c.rect(6, 3, 10, 13, (0xFF, 0xFF, 0xFF, 255))
    c.rect(0, 7, 16, 9, (0xC8, 0x10, 0x2E, 255))
    c.rect(7, 3, 9, 13, (0xC8, 0x10, 0x2E, 255))
    return c


def flag_russian():
    c = Canvas(16, 16, (0, 0, 0, 0))
    c.rect(0, 3, 16, 6, (0xFF, 0xFF, 0xFF, 255))
    c.rect(0, 6, 16, 10, (0x00, 0x39, 0xA6, 255))
    c.rect(0, 10, 16, 13, (0xD5, 0x2B, 0x1E, 255))
    return c


def set_icon_line(path, icon):
    """Replaces the value of the "Icon" line of a UTF-8 language file."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8-sig")
    text, count = re.subn(r"(?m)^Icon=.*$", "Icon=" + icon.hex().upper(), text)
    if count != 1:
        raise SystemExit(f"{path}: expected one Icon= line, found {count}")
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf" + text.encode("utf-8"))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "sample", "setup")
    images = {
        "header.png": header(False),
        "header_dark.png": header(True),
        "wizard_light.png": wizard(False),
        "wizard_dark.png": wizard(True),
        "addons.png": addons(),
    }
    for name, canvas in images.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.png())
    set_icon_line(os.path.join(folder, "English.lng"), flag_english().ico())
    set_icon_line(os.path.join(folder, "Russian.lng"), flag_russian().ico())


if __name__ == "__main__":
    main()
