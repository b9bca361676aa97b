#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the game's icon (a red tractor on a field under a dawn sky) as a 256x256 PNG.

    tools/make_icon.py data/io.github.fieldwork.fieldwork.png

Only the standard library: the picture is worked out pixel by pixel with 4x4
supersampling and written with zlib.
"""
import math
import struct
import sys
import zlib

SIZE = 256
SS = 4


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour(x, y):
    """RGBA (0..1) of the point (x, y) in a 0..1 square, y down."""
    # The tile: a rounded square, transparent outside.
    if not rounded_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.16):
        return (0, 0, 0, 0)
    # Sky, then the sun, then the field with its furrows.
    c = mix((0.36, 0.56, 0.86, 1), (0.98, 0.86, 0.62, 1), min(1.0, y / 0.62))
    if (x - 0.74) ** 2 + (y - 0.30) ** 2 < 0.09 ** 2:
        c = (1.0, 0.93, 0.55, 1)
    if y > 0.62:
        band = int((y - 0.62) / 0.045 + (x - 0.5) * 0.9 * (y - 0.5)) % 2
        c = (0.42, 0.62, 0.20, 1) if band else (0.36, 0.55, 0.17, 1)
    # The tractor: body, cab with a window, exhaust, and two wheels.
    red = (0.86, 0.24, 0.16, 1)
    dark = (0.13, 0.13, 0.14, 1)
    if rounded_rect(x, y, 0.22, 0.50, 0.70, 0.66, 0.03):
        c = red
    if rounded_rect(x, y, 0.46, 0.30, 0.68, 0.54, 0.03):
        c = red
        if rounded_rect(x, y, 0.50, 0.34, 0.64, 0.46, 0.015):
            c = (0.72, 0.88, 0.96, 1)
    if 0.30 <= x <= 0.34 and 0.36 <= y <= 0.52:
        c = dark
    for wx, wy, r in ((0.60, 0.70, 0.15), (0.30, 0.73, 0.10)):
        d = math.hypot(x - wx, y - wy)
        if d < r:
            c = (0.85, 0.78, 0.30, 1) if d < r * 0.42 else dark
    return c


def main(path):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = colour((px + (sx + 0.5) / SS) / SIZE, (py + (sy + 0.5) / SS) / SIZE)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            rgb = [acc[i] / acc[3] if acc[3] > 0 else 0.0 for i in range(3)]
            row += bytes(int(round(v * 255)) for v in rgb + [alpha])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
