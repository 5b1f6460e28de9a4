"""The locations' pictures for the lobby, the shop and the new-level panel: a small scene of each place
with no words in it (the menus name the location in the player's language beside it). Each scene is
a list of layers, later ones over earlier ones; a layer is a shape test and a colour (or a function of
the point). Drawn with a few samples a pixel for smooth edges; the same bytes on every run. Standard
library only."""

import math
import random
import struct
import zlib

WIDTH, HEIGHT = 300, 200
SAMPLES = 3  # per axis


# --- shapes: tests of a point (x right, y down, in pixels of the picture) -------------------------

def everywhere():
    return lambda x, y: True


def rect(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, rx, ry, width):
    outer, inner = ellipse(cx, cy, rx, ry), ellipse(cx, cy, rx - width, ry - width * ry / rx)
    return lambda x, y: outer(x, y) and not inner(x, y)


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s = (side(a, b, x, y), side(b, c, x, y), side(c, a, x, y))
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside


def below(curve):
    """Below a line across the picture, y = curve(x): ground, sea, dunes."""
    return lambda x, y: y >= curve(x)


def both(first, second):
    return lambda x, y: first(x, y) and second(x, y)


def any_of(shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def rounded(left, top, right, bottom, r):
    inner = rect(left + r, top + r, right - r, bottom - r)
    return lambda x, y: (left <= x <= right and top <= y <= bottom and
                         (inner(x, y) or (max(left + r - x, x - right + r, 0) ** 2 +
                                          max(top + r - y, y - bottom + r, 0) ** 2 <= r * r)))


# --- colours ---------------------------------------------------------------------------------------

def rgb(hex_text):
    h = hex_text.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def vertical(top_hex, bottom_hex, top=0, bottom=HEIGHT):
    a, b = rgb(top_hex), rgb(bottom_hex)

    def shade(x, y):
        t = min(max((y - top) / (bottom - top), 0), 1)
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
    return shade


def stars(seed, count, colour="#FFFFFF", top=0, bottom=HEIGHT):
    r = random.Random(seed)
    spots = [circle(r.uniform(4, WIDTH - 4), r.uniform(top + 3, bottom - 3), r.choice((0.9, 1.2, 1.6)))
             for _ in range(count)]
    return (any_of(spots), colour)


# --- the scenes ------------------------------------------------------------------------------------

def tree(x, ground, size, crown="#38761D", trunk="#6B4423"):
    return [(rect(x - size * 0.12, ground - size, x + size * 0.12, ground), trunk),
            (any_of([circle(x, ground - size * 1.3, size * 0.55), circle(x - size * 0.4, ground - size, size * 0.4),
                     circle(x + size * 0.4, ground - size, size * 0.4)]), crown)]


def pine(x, ground, size, colour, snow=None):
    tiers = [triangle((x, ground - size * (0.55 + 0.35 * i)),
                      (x - size * (0.42 - 0.08 * i), ground - size * (0.15 + 0.3 * i)),
                      (x + size * (0.42 - 0.08 * i), ground - size * (0.15 + 0.3 * i))) for i in range(3)]
    layers = [(rect(x - size * 0.05, ground - size * 0.2, x + size * 0.05, ground), "#4A3020"),
              (any_of(tiers), colour)]
    if snow:
        layers.append((triangle((x, ground - size * 1.25), (x - size * 0.12, ground - size * 1.02),
                                (x + size * 0.12, ground - size * 1.02)), snow))
    return layers


def park():
    return [(everywhere(), vertical("#8FD0F5", "#D9F0FB", 0, 130)),
            (circle(252, 38, 20), "#FFE066"),
            (below(lambda x: 128 + 6 * math.sin(x / 40)), "#6AA84F"),
            (ellipse(225, 170, 50, 13), "#5DA9E9"),
            (both(below(lambda x: 130), lambda x, y: abs(x - 110 + (y - 200) * 0.9) < 4 + (y - 130) * 0.25), "#E6D3A3"),
            *tree(60, 145, 34), *tree(170, 134, 24, crown="#4E8F2E"),
            (rect(218, 138, 258, 142), "#8B5A2B"), (rect(220, 142, 223, 150), "#5B3A1B"),
            (rect(253, 142, 256, 150), "#5B3A1B")]


def beach():
    umbrella = both(circle(95, 118, 38), rect(0, 0, WIDTH, 118))
    stripes = both(umbrella, lambda x, y: int((math.atan2(y - 118, x - 95) + math.pi) / 0.35) % 2 == 0)
    return [(everywhere(), vertical("#6EC6F0", "#CDEFFB", 0, 100)),
            (circle(235, 45, 22), "#FFD54A"),
            (below(lambda x: 100), vertical("#1E88C8", "#4FC3E8", 100, 140)),
            (below(lambda x: 138 + 4 * math.sin(x / 14)), "#FFFFFF"),
            (below(lambda x: 141 + 4 * math.sin(x / 14)), "#FFE599"),
            (rect(93, 112, 97, 168), "#8D6E63"),
            (umbrella, "#FFFFFF"), (stripes, "#E53935"),
            (ellipse(205, 170, 30, 7), "#E8C77A"),
            (circle(250, 158, 9), "#FF7043")]


def city():
    layers = [(everywhere(), vertical("#F6B26B", "#FCE5CD", 0, 150))]
    blocks = [(8, 70, 58, "#7F8C99"), (62, 40, 112, "#5F6B78"), (116, 85, 156, "#8E99A4"),
              (160, 25, 214, "#56616D"), (218, 60, 256, "#77838F"), (260, 95, 296, "#68737F")]
    for left, top, right, shade in blocks:
        layers.append((rect(left, top, right, 170), shade))
        windows = both(rect(left + 5, top + 6, right - 5, 162),
                       lambda x, y, l=left, t=top: (x - l - 5) % 11 < 6 and (y - t - 6) % 14 < 8)
        layers.append((windows, "#FFE599"))
    layers += [(below(lambda x: 170), "#434A52"),
               (both(rect(0, 183, WIDTH, 187), lambda x, y: x % 30 < 16), "#F1F1F1")]
    return layers


def forest():
    layers = [(everywhere(), vertical("#A9D8B8", "#E2F2E6", 0, 120)),
              (below(lambda x: 105 + 12 * math.sin(x / 33 + 1)), "#5E8F5A")]
    for x, ground, size, shade in [(30, 160, 70, "#1E4D12"), (250, 150, 80, "#1E4D12"), (95, 140, 55, "#2E6B1F"),
                                   (185, 138, 60, "#2E6B1F"), (140, 175, 85, "#173D0E"), (290, 185, 70, "#173D0E")]:
        layers += pine(x, ground, size, shade)
    layers.insert(2, (below(lambda x: 150 + 5 * math.sin(x / 25)), "#274E13"))
    return layers


def snow():
    peak = [triangle((90, 40), (10, 140), (170, 140)), triangle((200, 30), (110, 140), (290, 140))]
    caps = [triangle((90, 40), (68, 67), (112, 67)), triangle((200, 30), (176, 60), (224, 60))]
    layers = [(everywhere(), vertical("#B7D3EE", "#EEF5FC", 0, 130)),
              (peak[0], "#8FA9C4"), (peak[1], "#7D98B5"), (any_of(caps), "#FFFFFF"),
              (below(lambda x: 135 + 8 * math.sin(x / 30)), "#F4F9FF"),
              (below(lambda x: 170 + 5 * math.sin(x / 20 + 2)), "#DCE9F7")]
    layers += pine(45, 170, 50, "#2F5D3A", snow="#FFFFFF") + pine(255, 165, 42, "#2F5D3A", snow="#FFFFFF")
    layers.append(stars(5, 40, "#FFFFFF", 0, 130))
    return layers


def desert():
    cactus = any_of([rounded(148, 100, 162, 168, 7), rounded(128, 112, 140, 140, 6), rounded(128, 132, 150, 140, 4),
                     rounded(170, 104, 182, 130, 6), rounded(160, 122, 182, 130, 4)])
    return [(everywhere(), vertical("#FFD59A", "#FFF1D6", 0, 120)),
            (circle(70, 55, 28), "#FFF3B0"),
            (below(lambda x: 110 + 18 * math.sin(x / 45 + 2)), "#E8A25C"),
            (below(lambda x: 140 + 14 * math.sin(x / 38)), "#F6B26B"),
            (cactus, "#4F8A3A"),
            (below(lambda x: 168 + 8 * math.sin(x / 28 + 1)), "#F9C98F")]


def castle():
    merlons = both(rect(80, 88, 220, 100), lambda x, y: (x - 80) % 20 < 11)
    towers = any_of([rect(60, 60, 100, 160), rect(200, 60, 240, 160)])
    roofs = any_of([triangle((80, 22), (54, 62), (106, 62)), triangle((220, 22), (194, 62), (246, 62))])
    gate = any_of([rect(135, 125, 165, 160), circle(150, 125, 15)])
    return [(everywhere(), vertical("#3F3282", "#A796DC", 0, 140)),
            stars(7, 18, "#FFFFFF", 0, 60),
            (below(lambda x: 150 + 10 * math.sin(x / 50)), "#5B8C3A"),
            (rect(80, 100, 220, 160), "#DAD2F2"), (merlons, "#DAD2F2"),
            (towers, "#C2B6E8"), (roofs, "#8E3B5E"),
            (gate, "#3B2F5C"),
            (any_of([rect(75, 80, 85, 95), rect(215, 80, 225, 95)]), "#3B2F5C"),
            (rect(219, 8, 221, 24), "#3B2F5C"), (triangle((221, 8), (240, 12), (221, 16)), "#FFD966"),
            (below(lambda x: 165 + 6 * math.sin(x / 30 + 1)), "#4A7A2E")]


def space():
    station = any_of([rect(150, 96, 270, 102), circle(210, 99, 14)])
    panels = any_of([rect(160, 70, 176, 94), rect(160, 104, 176, 128), rect(244, 70, 260, 94), rect(244, 104, 260, 128)])
    grid = both(panels, lambda x, y: (x - 160) % 8 < 7 and (y - 70) % 6 < 5)
    return [(everywhere(), vertical("#0B1D45", "#1C4587", 0, HEIGHT)),
            stars(8, 70),
            (circle(70, 140, 42), vertical("#E69138", "#A64D0E", 98, 182)),
            (both(ring(70, 140, 70, 16, 6), lambda x, y: y > 140 or not circle(70, 140, 42)(x, y)), "#F9CB9C"),
            (panels, "#1F3A68"), (grid, "#4A86E8"),
            (station, "#D9D9D9"), (circle(210, 99, 6), "#6FA8DC")]


def cinema():
    seats = any_of([rounded(12 + 40 * i + 20 * (row % 2), 140 + 26 * row, 44 + 40 * i + 20 * (row % 2), 170 + 26 * row, 8)
                    for row in range(2) for i in range(8)])
    return [(everywhere(), vertical("#3D0000", "#660000")),
            (rect(50, 25, 250, 115), vertical("#FFF8E1", "#CFD8DC", 25, 115)),
            (both(rect(0, 10, 48, 130), lambda x, y: x % 12 < 8), "#990000"),
            (both(rect(252, 10, 300, 130), lambda x, y: x % 12 < 8), "#990000"),
            (seats, "#8B1A1A")]


SCENES = {"Park": park, "Beach": beach, "City": city, "Forest": forest, "Snow": snow, "Desert": desert,
          "Castle": castle, "Space": space, "Cinema": cinema}


# --- drawing ---------------------------------------------------------------------------------------

def colour_at(layers, x, y):
    for shape, paint in reversed(layers):
        if shape(x, y):
            return paint(x, y) if callable(paint) else rgb(paint)
    return (0.0, 0.0, 0.0)


def pixel(layers, px, py):
    total = [0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(layers, px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            for i in range(3):
                total[i] += c[i]
    n = SAMPLES * SAMPLES
    return bytes([int(round(255 * t / n)) for t in total] + [255])


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(scene):
    """The PNG bytes of the scene of a location (its localisation name)."""
    layers = SCENES[scene]()
    return png([b"".join(pixel(layers, x, y) for x in range(WIDTH)) for y in range(HEIGHT)])
