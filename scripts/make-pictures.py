#!/usr/bin/env python3
"""Draws the portrait bitmaps (data/face), their list face.ini, the menu strip bar.bmp and the
program's icon varnel.png (the tray icon's blue ring, which the setup puts into the icon theme).

There are 85 portraits, as many as the portrait picker offers: the first twelve people are
listed by hand, the others are combined from the same colours with glasses, a cap or a bow,
always in the same way, so that every run writes the same files.

Everything is drawn here from simple shapes, so the pictures are our own. Run it again after
changing it; the output is committed so that a build needs no Python.
"""
import math
import os
import struct
import sys
import zlib

TEAL = (0, 128, 128)  # the image lists' mask colour: these pixels are transparent


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) returns (r, g, b)."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, size, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) returns (r, g, b, a)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size):
    # A blue disc with a dark ring and a white dot on its right, transparent around it.
    centre = size / 2
    radius = size / 2 - 2

    def pixel(x, y):
        if math.hypot(x + 0.5 - (centre + radius * 0.5), y + 0.5 - centre) <= size / 10:
            return (255, 255, 255, 255)
        d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
        if d <= radius - 2:
            return (94, 156, 242, 255)
        if d <= radius:
            return (0, 70, 180, 255)
        return (0, 0, 0, 0)

    return pixel


def grey(c):
    v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    v = 96 + v // 2
    return (v, v, v)


# Skin, hair and shirt colours of the portraits.
PEOPLE = [
    ((250, 214, 170), (70, 40, 20), (40, 90, 200)),
    ((240, 200, 160), (20, 20, 20), (200, 40, 60)),
    ((230, 190, 150), (150, 90, 30), (40, 160, 80)),
    ((255, 224, 189), (230, 190, 60), (120, 60, 170)),
    ((210, 160, 120), (30, 30, 30), (230, 140, 30)),
    ((250, 210, 180), (110, 60, 30), (30, 150, 170)),
    ((220, 180, 140), (60, 60, 60), (90, 90, 200)),
    ((245, 205, 165), (180, 50, 40), (60, 60, 60)),
    ((235, 195, 155), (40, 25, 10), (220, 200, 40)),
    ((255, 230, 200), (200, 200, 200), (160, 40, 120)),
    ((200, 150, 110), (20, 10, 5), (50, 120, 60)),
    ((250, 215, 175), (90, 50, 20), (240, 100, 120)),
]

PORTRAITS = 85
SKINS = sorted({p[0] for p in PEOPLE})
HAIRS = sorted({p[1] for p in PEOPLE})
SHIRTS = sorted({p[2] for p in PEOPLE})


def person(index):
    """Skin, hair, shirt, long hair and the extra (None, "glasses", "cap", "bow")."""
    if index < len(PEOPLE):
        skin, hair, shirt = PEOPLE[index]
        return skin, hair, shirt, index % 2 == 1, None
    n = index - len(PEOPLE)
    skin = SKINS[(n * 5) % len(SKINS)]
    hair = HAIRS[(n * 7 + 3) % len(HAIRS)]
    shirt = SHIRTS[(n * 3 + 1) % len(SHIRTS)]
    long_hair = n % 3 == 1
    extra = (None, "glasses", "cap", "bow")[n % 4]
    if extra == "bow" and not long_hair:
        extra = "glasses" if n % 8 == 3 else None
    return skin, hair, shirt, long_hair, extra


def portrait(index, mode):
    skin, hair, shirt, long_hair, extra = person(index)
    cap = (shirt[2], shirt[0], shirt[1])

    def pixel(x, y):
        cx, cy = x - 15.5, y - 12.5
        colour = TEAL
        # shoulders
        if y >= 24 and abs(x - 15.5) < 13 - (31 - y) * 0.6:
            colour = shirt
        # hair behind the head
        if long_hair and (cx / 10.5) ** 2 + ((y - 14) / 12) ** 2 <= 1 and y < 26:
            colour = hair
        # head
        if (cx / 8.5) ** 2 + (cy / 10) ** 2 <= 1:
            colour = skin
            if cy < -4 and (cx / 9) ** 2 + ((cy + 2) / 10) ** 2 > 0.55:
                colour = hair
            if cy < -6:
                colour = hair
            # eyes
            if abs(cy + 1) < 1.2 and (abs(cx - 3.5) < 1.2 or abs(cx + 3.5) < 1.2):
                colour = (30, 30, 30)
            # mouth
            if 4 <= cy <= 5.2 and abs(cx) < 3 and (cy - 4) >= abs(cx) * 0.2 - 0.4:
                colour = (180, 50, 50)
            # glasses: two rings and the bridge
            if extra == "glasses":
                for ex in (3.5, -3.5):
                    d = (cx - ex) ** 2 + (cy + 1) ** 2
                    if 3.2 <= d <= 6.5:
                        colour = (20, 20, 20)
                if abs(cy + 1) < 0.5 and abs(cx) < 1.2:
                    colour = (20, 20, 20)
        # a cap over the top of the head, its peak to the left
        if extra == "cap" and (cx / 9.5) ** 2 + ((cy + 6) / 5.5) ** 2 <= 1 and cy < -5:
            colour = cap
        if extra == "cap" and -6.5 <= cy < -5 and -13 <= cx < -4:
            colour = cap
        # a bow in the hair at the top right
        if extra == "bow" and abs(cy + 8) + abs(abs(cx - 6) - 2) * 0.8 < 2.2:
            colour = (230, 40, 120)
        if mode == "offline" and colour != TEAL:
            colour = grey(colour)
        if mode == "away":
            # a small yellow moon at the bottom right
            mx, my = x - 26, y - 26
            if mx * mx + my * my <= 20 and not ((mx + 2) ** 2 + (my - 1) ** 2 <= 12):
                colour = (250, 210, 40)
        return colour

    return pixel


def bar(width, height):
    # A vertical strip for the left edge of the menus: blue, lighter towards the top.
    def pixel(x, y):
        t = y / max(1, height - 1)
        r = int(90 + 60 * (1 - t))
        g = int(120 + 70 * (1 - t))
        b = int(200 + 40 * (1 - t))
        if x >= 20:
            return (236, 240, 248)
        return (r, g, b)

    return pixel


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    face = os.path.join(root, "face")
    os.makedirs(face, exist_ok=True)
    names = []
    for i in range(PORTRAITS):
        triple = []
        for mode in ("online", "offline", "away"):
            name = "%d_%s.bmp" % (i + 1, mode)
            write_bmp(os.path.join(face, name), 32, 32, portrait(i, mode))
            triple.append(name)
        names.append(triple)
    with open(os.path.join(face, "face.ini"), "w", newline="\r\n") as f:
        f.write("%d\n" % len(names))
        for triple in names:
            f.write(" ".join(triple) + "\n")
    write_bmp(os.path.join(root, "bar.bmp"), 21, 600, bar(21, 600))
    write_png(os.path.join(root, "varnel.png"), 48, icon(48))
    return 0


if __name__ == "__main__":
    sys.exit(main())
