#!/usr/bin/env python3
"""Writes packaging/socialgame.png, the game's 256x256 desktop icon: three players, each a round
head over a rounded body in the menus' colours, on the menus' card blue. Standard library only; the
output is the same bytes on every run."""

import struct
import zlib
from pathlib import Path

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges
BACKGROUND = (0.16, 0.21, 0.35)
PLAYERS = [  # centre x, ground y, scale, colour
    (78, 212, 0.85, (0.18, 0.5, 0.93)),
    (178, 212, 0.85, (0.15, 0.66, 0.38)),
    (128, 222, 1.0, (0.96, 0.78, 0.25)),
]


def rounded_square(x, y, size, radius):
    dx = max(abs(x - size / 2) - (size / 2 - radius), 0)
    dy = max(abs(y - size / 2) - (size / 2 - radius), 0)
    return dx * dx + dy * dy <= radius * radius


def player_at(x, y):
    colour = None
    for cx, ground, scale, c in PLAYERS:
        head_r, body_w, body_h = 24 * scale, 70 * scale, 90 * scale
        head_y = ground - body_h - head_r - 6 * scale
        body_top = ground - body_h
        in_head = (x - cx) ** 2 + (y - head_y) ** 2 <= head_r ** 2
        r = body_w / 2
        inside_x = abs(x - cx) <= r
        in_body = inside_x and body_top + r <= y <= ground or (x - cx) ** 2 + (y - body_top - r) ** 2 <= r * r
        if in_head or (in_body and y <= ground):
            colour = c
    return colour


def pixel(px, py):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if not rounded_square(x, y, SIZE, 48):
                continue
            c = player_at(x, y) or BACKGROUND
            for i in range(3):
                total[i] += c[i]
            total[3] += 1
    n = SAMPLES * SAMPLES
    alpha = total[3] / n
    rgb = [int(round(255 * total[i] / total[3])) if total[3] else 0 for i in range(3)]
    return bytes(rgb + [int(round(255 * alpha))])


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    out = Path(__file__).resolve().parent.parent / "packaging/socialgame.png"
    out.write_bytes(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
