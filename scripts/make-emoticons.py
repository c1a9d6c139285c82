#!/usr/bin/env python3
"""Draws the 50 emoticon pictures (20 x 20, data/emoticons/NN.png) and their index list.

Every picture is drawn here from simple shapes (discs, rings, strokes, polygons), sampled
4 x 4 times per pixel for smooth edges, and written with a small PNG writer of our own (RGBA,
transparent around the picture), so the pictures are our own and need no imaging library.
The position of a picture is the index a message body carries for it; the order is listed in
data/emoticons/README. Run it again after changing it; the output is committed.
"""
import math
import os
import struct
import zlib

SIZE = 20
SAMPLES = 4
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "emoticons")

YELLOW = (255, 214, 40)
OUTLINE = (150, 95, 0)
DARK = (60, 35, 10)
RED = (220, 30, 40)
PINK = (255, 120, 150)
WHITE = (255, 255, 255)
BLUE = (60, 140, 230)
GREEN = (60, 170, 60)


# --- shapes: each is a function (x, y) -> inside, in picture coordinates (0..20) ---------------

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def stroke(x0, y0, x1, y1, w):
    """A segment with round ends, `w` wide."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def arc(cx, cy, r, a0, a1, w):
    """Part of a circle from angle a0 to a1 (degrees, 0 = right, 90 = down), `w` wide."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else a >= lo or a <= hi
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def heart(cx, cy, s):
    def inside(x, y):
        u, v = (x - cx) / s, -(y - cy) / s
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


# --- drawing ---------------------------------------------------------------------------------

class Picture:
    def __init__(self):
        self.layers = []

    def add(self, shape, colour, alpha=1.0):
        self.layers.append((shape, colour, alpha))
        return self

    def pixels(self):
        out = []
        for py in range(SIZE):
            row = []
            for px in range(SIZE):
                r = g = b = a = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = px + (sx + 0.5) / SAMPLES
                        y = py + (sy + 0.5) / SAMPLES
                        cr = cg = cb = ca = 0.0
                        for shape, colour, alpha in self.layers:
                            if shape(x, y):
                                cr = colour[0] * alpha + cr * (1 - alpha)
                                cg = colour[1] * alpha + cg * (1 - alpha)
                                cb = colour[2] * alpha + cb * (1 - alpha)
                                ca = alpha + ca * (1 - alpha)
                        r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
                n = SAMPLES * SAMPLES
                if a > 0:
                    row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- the faces -------------------------------------------------------------------------------

C = 10.0  # centre of the face


def face(colour=YELLOW):
    p = Picture()
    p.add(disc(C, C, 9.3), OUTLINE).add(disc(C, C, 8.4), colour)
    return p


def eyes(p, dy=0.0, r=1.2, colour=DARK):
    return p.add(disc(7.0, 8.0 + dy, r), colour).add(disc(13.0, 8.0 + dy, r), colour)


def closed_eyes(p, up=True):
    a0, a1 = (200, 340) if up else (20, 160)
    y = 9.0 if up else 7.0
    return p.add(arc(7.0, y, 1.6, a0, a1, 1.0), DARK).add(arc(13.0, y, 1.6, a0, a1, 1.0), DARK)


def smile(p, w=1.2, r=4.5):
    return p.add(arc(C, 10.5, r, 25, 155, w), DARK)


def frown(p):
    return p.add(arc(C, 16.5, 4.0, 215, 325, 1.2), DARK)


def open_mouth(p, top=12.0, depth=3.5):
    return p.add(polygon([(5.5, top), (14.5, top), (C, top + depth)]), DARK).add(
        ellipse(C, top + depth - 1.2, 2.2, 0.9), RED)


def big_grin(p):
    return p.add(lambda x, y: y >= 11.5 and (x - C) ** 2 + (y - 11.5) ** 2 <= 20, DARK).add(
        lambda x, y: 11.5 <= y <= 12.8 and (x - C) ** 2 + (y - 11.5) ** 2 <= 16, WHITE)


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def tear(p, x, y):
    return p.add(polygon([(x, y - 1.5), (x - 1.2, y + 0.8), (x + 1.2, y + 0.8)]), BLUE).add(
        disc(x, y + 0.9, 1.2), BLUE)


FACES = []


def emoticon(name):
    def register(fn):
        FACES.append((name, fn))
        return fn
    return register


@emoticon("smile")
def _():
    return smile(eyes(face()))


@emoticon("grin")
def _():
    return big_grin(eyes(face()))


@emoticon("wink")
def _():
    p = face().add(disc(7.0, 8.0, 1.2), DARK).add(stroke(11.5, 8.0, 14.5, 8.0, 1.1), DARK)
    return smile(p)


@emoticon("laugh")
def _():
    return big_grin(closed_eyes(face()))


@emoticon("sad")
def _():
    return frown(eyes(face()))


@emoticon("cry")
def _():
    p = frown(closed_eyes(face(), up=False))
    return tear(tear(p, 6.2, 11.0), 13.8, 11.0)


@emoticon("angry")
def _():
    p = face((245, 110, 60))
    p.add(stroke(5.0, 5.5, 8.5, 7.0, 1.2), DARK).add(stroke(15.0, 5.5, 11.5, 7.0, 1.2), DARK)
    return frown(eyes(p, dy=0.8))


@emoticon("surprised")
def _():
    p = eyes(face(), r=1.4)
    return p.add(ellipse(C, 13.5, 2.0, 2.5), DARK)


@emoticon("tongue")
def _():
    p = eyes(face())
    p.add(stroke(6.0, 12.5, 14.0, 12.5, 1.2), DARK)
    return p.add(ellipse(11.0, 14.2, 2.0, 2.3), RED)


@emoticon("cool")
def _():
    p = face()
    p.add(stroke(4.0, 7.5, 16.0, 7.5, 1.0), DARK)
    p.add(ellipse(7.0, 8.5, 2.6, 1.9), DARK).add(ellipse(13.0, 8.5, 2.6, 1.9), DARK)
    return smile(p)


@emoticon("kiss")
def _():
    p = closed_eyes(face())
    return p.add(heart(C, 13.5, 1.6), RED)


@emoticon("blush")
def _():
    p = closed_eyes(face())
    p.add(ellipse(5.5, 11.5, 1.8, 1.1), PINK, 0.8).add(ellipse(14.5, 11.5, 1.8, 1.1), PINK, 0.8)
    return smile(p, r=3.5)


@emoticon("sleepy")
def _():
    p = closed_eyes(face(), up=False)
    p.add(ellipse(C, 14.0, 1.3, 1.0), DARK)
    p.add(stroke(14.0, 1.0, 17.5, 1.0, 0.9), BLUE).add(stroke(17.5, 1.0, 14.0, 4.0, 0.9), BLUE)
    return p.add(stroke(14.0, 4.0, 17.5, 4.0, 0.9), BLUE)


@emoticon("confused")
def _():
    p = eyes(face())
    for i in range(4):
        x = 5.5 + i * 2.25
        y0, y1 = (13.0, 14.5) if i % 2 == 0 else (14.5, 13.0)
        p.add(stroke(x, y0, x + 2.25, y1, 1.1), DARK)
    return p


@emoticon("neutral")
def _():
    return eyes(face()).add(stroke(6.0, 13.5, 14.0, 13.5, 1.2), DARK)


@emoticon("shy")
def _():
    p = eyes(face(), dy=1.0, r=1.0)
    p.add(ellipse(5.5, 12.0, 1.8, 1.1), PINK, 0.9).add(ellipse(14.5, 12.0, 1.8, 1.1), PINK, 0.9)
    return p.add(arc(C, 12.0, 2.0, 30, 150, 1.0), DARK)


@emoticon("sick")
def _():
    p = eyes(face((170, 210, 90)))
    return p.add(arc(C, 15.5, 3.0, 215, 325, 1.2), DARK).add(stroke(4.0, 4.5, 8.0, 6.0, 1.0), DARK)


@emoticon("devil")
def _():
    p = Picture()
    p.add(polygon([(3.0, 1.0), (7.5, 4.0), (4.0, 6.0)]), (170, 20, 30))
    p.add(polygon([(17.0, 1.0), (12.5, 4.0), (16.0, 6.0)]), (170, 20, 30))
    p.add(disc(C, C + 0.5, 8.8), (120, 10, 20)).add(disc(C, C + 0.5, 8.0), (230, 50, 50))
    p.add(stroke(5.0, 6.5, 8.5, 8.0, 1.1), DARK).add(stroke(15.0, 6.5, 11.5, 8.0, 1.1), DARK)
    return smile(eyes(p, dy=1.2))


@emoticon("angel")
def _():
    p = face()
    p.add(ellipse(C, 1.6, 5.0, 1.4), (250, 240, 150)).add(ellipse(C, 1.6, 3.6, 0.6), WHITE)
    return smile(closed_eyes(p))


@emoticon("love")
def _():
    p = face().add(heart(7.0, 8.0, 2.0), RED).add(heart(13.0, 8.0, 2.0), RED)
    return smile(p)


@emoticon("dizzy")
def _():
    p = face()
    for cx in (7.0, 13.0):
        p.add(stroke(cx - 1.5, 6.5, cx + 1.5, 9.5, 1.0), DARK)
        p.add(stroke(cx - 1.5, 9.5, cx + 1.5, 6.5, 1.0), DARK)
    return p.add(ellipse(C, 14.0, 1.8, 1.4), DARK)


@emoticon("shout")
def _():
    p = face()
    p.add(stroke(5.5, 6.0, 8.5, 7.5, 1.0), DARK).add(stroke(14.5, 6.0, 11.5, 7.5, 1.0), DARK)
    return eyes(p, dy=1.2, r=1.0).add(ellipse(C, 14.0, 3.5, 3.0), DARK).add(
        ellipse(C, 15.5, 2.0, 1.0), RED)


@emoticon("sweat")
def _():
    p = smile(closed_eyes(face()))
    return tear(p, 16.0, 4.5)


@emoticon("nerd")
def _():
    p = face()
    p.add(ring(6.8, 8.0, 2.7, 0.9), DARK).add(ring(13.2, 8.0, 2.7, 0.9), DARK)
    p.add(stroke(9.4, 8.0, 10.6, 8.0, 0.9), DARK)
    eyes(p, r=0.9)
    return p.add(big_grin(Picture()).layers[0][0], DARK).add(rect(8.5, 11.5, 11.5, 13.0), WHITE)


@emoticon("smirk")
def _():
    p = eyes(face())
    return p.add(arc(12.0, 10.0, 4.0, 40, 110, 1.2), DARK)


@emoticon("rolling eyes")
def _():
    p = face()
    p.add(disc(7.0, 8.0, 2.0), WHITE).add(disc(13.0, 8.0, 2.0), WHITE)
    p.add(disc(7.0, 6.8, 0.9), DARK).add(disc(13.0, 6.8, 0.9), DARK)
    return p.add(stroke(7.0, 14.0, 13.0, 13.5, 1.1), DARK)


@emoticon("silent")
def _():
    p = eyes(face())
    p.add(stroke(5.5, 13.5, 14.5, 13.5, 1.6), DARK)
    for x in (7.0, 9.0, 11.0, 13.0):
        p.add(stroke(x, 12.3, x, 14.7, 0.7), (200, 200, 200))
    return p


@emoticon("scared")
def _():
    p = face((200, 220, 250))
    p.add(disc(7.0, 8.0, 1.9), WHITE).add(disc(13.0, 8.0, 1.9), WHITE)
    eyes(p, r=0.8)
    return p.add(ellipse(C, 14.0, 2.0, 1.6), DARK)


@emoticon("crazy")
def _():
    p = face()
    p.add(disc(7.0, 8.0, 2.0), WHITE).add(disc(13.0, 7.5, 1.5), WHITE)
    p.add(disc(7.5, 8.5, 0.8), DARK).add(disc(12.5, 7.0, 0.7), DARK)
    return open_mouth(p, top=12.0, depth=3.0)


@emoticon("bye")
def _():
    p = smile(closed_eyes(face()))
    p.add(ellipse(17.0, 13.5, 2.3, 2.6), OUTLINE).add(ellipse(17.0, 13.5, 1.7, 2.0), YELLOW)
    return p


# --- the symbols -----------------------------------------------------------------------------

def symbol():
    return Picture()


@emoticon("heart")
def _():
    return symbol().add(heart(C, 10.5, 7.5), (160, 0, 20)).add(heart(C, 10.5, 6.5), RED)


@emoticon("broken heart")
def _():
    p = symbol().add(heart(C, 10.5, 7.5), (160, 0, 20)).add(heart(C, 10.5, 6.5), RED)
    crack = [(10.5, 3.0), (8.5, 7.0), (11.5, 10.0), (9.0, 13.0), (10.5, 18.0)]
    for (x0, y0), (x1, y1) in zip(crack, crack[1:]):
        p.add(stroke(x0, y0, x1, y1, 1.3), WHITE)
    return p


@emoticon("rose")
def _():
    p = symbol().add(stroke(10.0, 9.0, 10.0, 19.0, 1.4), GREEN)
    p.add(ellipse(13.0, 14.5, 2.5, 1.2), GREEN)
    p.add(disc(C, 6.5, 5.0), (170, 0, 30)).add(disc(C, 6.5, 4.0), RED)
    return p.add(arc(C, 6.5, 2.2, 0, 270, 0.8), (170, 0, 30))


@emoticon("sun")
def _():
    p = symbol()
    for i in range(8):
        a = math.radians(i * 45)
        p.add(stroke(C + 6.0 * math.cos(a), C + 6.0 * math.sin(a), C + 9.0 * math.cos(a),
                     C + 9.0 * math.sin(a), 1.4), (255, 150, 0))
    return p.add(disc(C, C, 5.0), (255, 150, 0)).add(disc(C, C, 4.2), (255, 220, 40))


@emoticon("moon")
def _():
    outer, inner = disc(C, C, 8.0), disc(13.5, 7.5, 6.5)
    return symbol().add(lambda x, y: outer(x, y) and not inner(x, y), (240, 200, 40))


@emoticon("star")
def _():
    return symbol().add(polygon(star_points(C, 10.8, 9.5, 4.0)), (230, 160, 0)).add(
        polygon(star_points(C, 10.8, 8.0, 3.3)), (255, 220, 40))


@emoticon("rain")
def _():
    p = symbol()
    for cx, cy, r in ((6.5, 8.0, 3.5), (11.0, 6.0, 4.5), (15.0, 8.5, 3.2)):
        p.add(disc(cx, cy, r), (150, 160, 180))
    p.add(rect(3.5, 8.0, 17.5, 11.5), (150, 160, 180))
    for x in (6.0, 10.0, 14.0):
        p.add(stroke(x, 13.5, x - 1.2, 17.5, 1.1), BLUE)
    return p


@emoticon("lightning")
def _():
    return symbol().add(polygon([(12.0, 1.0), (5.0, 11.0), (9.5, 11.0), (7.5, 19.0), (15.0, 8.0),
                                 (10.5, 8.0)]), (255, 200, 0))


@emoticon("coffee")
def _():
    p = symbol().add(ring(14.5, 11.0, 3.0, 1.2), WHITE)
    p.add(polygon([(4.0, 7.0), (15.0, 7.0), (13.5, 17.0), (5.5, 17.0)]), (240, 240, 240))
    p.add(ellipse(9.5, 7.5, 5.3, 1.2), (120, 70, 30))
    p.add(stroke(3.0, 18.0, 16.0, 18.0, 1.2), (200, 200, 200))
    for x in (7.5, 11.0):
        p.add(arc(x, 4.0, 1.2, 90, 270, 0.8), (150, 150, 150))
    return p


@emoticon("beer")
def _():
    p = symbol().add(ring(15.0, 11.0, 3.0, 1.3), (230, 180, 40))
    p.add(rect(4.0, 5.5, 14.0, 18.0), (240, 180, 30))
    p.add(disc(5.5, 5.0, 2.0), WHITE).add(disc(9.0, 4.5, 2.5), WHITE).add(disc(12.5, 5.0, 2.0), WHITE)
    return p.add(stroke(7.0, 9.0, 7.0, 16.0, 0.8), (255, 230, 120))


@emoticon("cake")
def _():
    p = symbol().add(rect(3.0, 10.0, 17.0, 18.0), (240, 200, 150))
    p.add(rect(3.0, 10.0, 17.0, 12.0), PINK).add(rect(3.0, 14.5, 17.0, 15.5), PINK)
    p.add(rect(9.3, 5.0, 10.7, 10.0), (120, 160, 240))
    return p.add(ellipse(C, 3.5, 1.0, 1.6), (255, 150, 0))


@emoticon("gift")
def _():
    p = symbol().add(rect(3.0, 8.0, 17.0, 18.0), (60, 120, 220))
    p.add(rect(9.0, 8.0, 11.0, 18.0), RED).add(rect(3.0, 11.0, 17.0, 12.5), RED)
    return p.add(ellipse(7.5, 6.0, 2.5, 1.6), RED).add(ellipse(12.5, 6.0, 2.5, 1.6), RED)


def thumb(p, down):
    def f(y):
        return 20.0 - y if down else y
    skin, line = (255, 205, 120), OUTLINE
    p.add(polygon([(7.0, f(9.0)), (10.0, f(2.0)), (12.0, f(3.0)), (11.5, f(8.0)), (17.0, f(8.5)),
                   (16.0, f(17.5)), (7.0, f(17.5))]), line)
    p.add(polygon([(7.8, f(9.4)), (10.4, f(3.2)), (11.2, f(3.6)), (10.6, f(9.0)), (16.0, f(9.5)),
                   (15.2, f(16.7)), (7.8, f(16.7))]), skin)
    return p.add(rect(2.5, min(f(8.5), f(18.0)), 6.5, max(f(8.5), f(18.0))), (60, 120, 220))


@emoticon("thumbs up")
def _():
    return thumb(symbol(), False)


@emoticon("thumbs down")
def _():
    return thumb(symbol(), True)


@emoticon("mail")
def _():
    p = symbol().add(rect(2.0, 5.0, 18.0, 15.5), OUTLINE).add(rect(2.8, 5.8, 17.2, 14.7), WHITE)
    return p.add(stroke(3.0, 6.0, C, 11.0, 1.0), OUTLINE).add(stroke(17.0, 6.0, C, 11.0, 1.0), OUTLINE)


@emoticon("clock")
def _():
    p = symbol().add(disc(C, C, 8.5), DARK).add(disc(C, C, 7.5), WHITE)
    for i in range(12):
        a = math.radians(i * 30)
        p.add(disc(C + 6.3 * math.cos(a), C + 6.3 * math.sin(a), 0.5), DARK)
    return p.add(stroke(C, C, C, 4.5, 1.2), DARK).add(stroke(C, C, 14.0, C, 1.2), RED)


@emoticon("music")
def _():
    p = symbol().add(ellipse(6.0, 15.5, 2.8, 2.1), DARK).add(ellipse(14.5, 13.5, 2.8, 2.1), DARK)
    p.add(stroke(8.3, 15.0, 8.3, 4.0, 1.2), DARK).add(stroke(16.8, 13.0, 16.8, 2.0, 1.2), DARK)
    return p.add(polygon([(7.7, 3.5), (17.4, 1.5), (17.4, 4.5), (7.7, 6.5)]), DARK)


@emoticon("bomb")
def _():
    p = symbol().add(disc(9.0, 12.0, 7.0), (40, 40, 50)).add(disc(6.5, 9.5, 1.5), (120, 120, 140))
    p.add(rect(11.0, 3.5, 14.0, 6.5), (90, 90, 100))
    p.add(arc(15.5, 3.5, 2.0, 180, 330, 1.0), (150, 100, 50))
    return p.add(polygon(star_points(17.5, 2.0, 2.5, 1.0, n=4, turn=0)), (255, 160, 0))


@emoticon("light bulb")
def _():
    p = symbol().add(disc(C, 8.0, 6.5), (230, 180, 0)).add(disc(C, 8.0, 5.6), (255, 240, 120))
    p.add(rect(7.5, 13.0, 12.5, 18.0), (150, 150, 160))
    p.add(stroke(7.5, 15.0, 12.5, 15.0, 0.7), (90, 90, 100))
    return p.add(stroke(7.5, 16.8, 12.5, 16.8, 0.7), (90, 90, 100))


@emoticon("flower")
def _():
    p = symbol().add(stroke(C, 12.0, C, 19.5, 1.3), GREEN)
    for i in range(6):
        a = math.radians(i * 60)
        p.add(disc(C + 3.6 * math.cos(a), 8.0 + 3.6 * math.sin(a), 2.6), (255, 160, 200))
    return p.add(disc(C, 8.0, 2.3), (255, 200, 0))


def main():
    if len(FACES) != 50:
        raise SystemExit("there must be 50 pictures, there are %d" % len(FACES))
    os.makedirs(OUT, exist_ok=True)
    lines = ["The emoticon pictures, 20 x 20 RGBA, drawn by scripts/make-emoticons.py.",
             "A message body carries an emoticon as the index below (the file NN.png).", ""]
    for index, (name, make) in enumerate(FACES):
        write_png(os.path.join(OUT, "%02d.png" % index), make().pixels())
        lines.append("%02d %s" % (index, name))
    with open(os.path.join(OUT, "README"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("50 emoticons written to", OUT)


if __name__ == "__main__":
    main()
