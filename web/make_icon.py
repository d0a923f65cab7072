#!/usr/bin/env python3
"""Draws the game's home-screen icon, a white ghost on the night sky, as a PNG of the given size.

Usage: make_icon.py SIZE OUT.png. Only the standard library: the shape is sampled on a 4x4 grid per pixel.
The ghost stays inside the middle 80%, so that launchers that crop icons to a circle keep all of it.
"""
import struct
import sys
import zlib

SKY = (27, 16, 48)
SHEET = (240, 240, 255)
EYES = (20, 12, 36)


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def colour_at(x, y):
    """The colour at a point of the unit square (y down)."""
    if inside_ellipse(x, y, 0.43, 0.42, 0.035, 0.05) or inside_ellipse(x, y, 0.57, 0.42, 0.035, 0.05):
        return EYES
    if inside_ellipse(x, y, 0.5, 0.53, 0.03, 0.04):
        return EYES
    head = inside_ellipse(x, y, 0.5, 0.42, 0.22, 0.22)
    body = 0.28 <= x <= 0.72 and 0.42 <= y <= 0.70
    # The hem: three scallops hanging below the body.
    hem = any(inside_ellipse(x, y, 0.28 + 0.22 / 3 * (2 * i + 1), 0.70, 0.22 / 3, 0.06) for i in range(3))
    return SHEET if head or body or hem else SKY


def draw(size):
    rows = []
    grid = 4
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(grid):
                for sx in range(grid):
                    c = colour_at((px + (sx + 0.5) / grid) / size, (py + (sy + 0.5) / grid) / size)
                    for i in range(3):
                        total[i] += c[i]
            row += bytes(t // (grid * grid) for t in total)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))
