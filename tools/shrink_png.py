#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A window screenshot made small for the docs: half its size and 256 colours, as the
pictures under docs/images/ are kept (plain Python, nothing to install).

  python3 tools/shrink_png.py IN.png OUT.png
"""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlace is read")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        i = y * (stride + 1)
        ft, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ft == 1:
                line[x] = (line[x] + a) & 255
            elif ft == 2:
                line[x] = (line[x] + b) & 255
            elif ft == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)


def main(src, dst):
    w, h, bpp, rows = read_png(src)
    W, H = w // 2, h // 2
    pixels = []
    for y in range(H):
        r0, r1 = rows[2 * y], rows[2 * y + 1]
        for x in range(W):
            i, j = 2 * x * bpp, (2 * x + 1) * bpp
            pixels.append(tuple((r0[i + k] + r0[j + k] + r1[i + k] + r1[j + k] + 2) // 4 for k in range(3)))
    # the 256 most used colours at 5 bits a channel, each the mean of what fell in it
    buckets = {}
    for p in pixels:
        key = (p[0] >> 3, p[1] >> 3, p[2] >> 3)
        b = buckets.get(key)
        if b is None:
            buckets[key] = [1, p[0], p[1], p[2]]
        else:
            b[0] += 1
            b[1] += p[0]
            b[2] += p[1]
            b[3] += p[2]
    top = sorted(buckets.values(), key=lambda b: -b[0])[:256]
    palette = [(b[1] // b[0], b[2] // b[0], b[3] // b[0]) for b in top]
    nearest = {}
    out = bytearray()
    for y in range(H):
        out.append(0)
        for x in range(W):
            p = pixels[y * W + x]
            key = (p[0] >> 3, p[1] >> 3, p[2] >> 3)
            k = nearest.get(key)
            if k is None:
                c = ((key[0] << 3) + 4, (key[1] << 3) + 4, (key[2] << 3) + 4)
                k = min(range(len(palette)), key=lambda i: (palette[i][0] - c[0]) ** 2 * 3
                        + (palette[i][1] - c[1]) ** 2 * 4 + (palette[i][2] - c[2]) ** 2 * 2)
                nearest[key] = k
            out.append(k)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", bytes(v for c in palette for v in c))
    png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    with open(dst, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
