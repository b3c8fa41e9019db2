#!/usr/bin/env python3
"""Draws the program's icon, a sword pointing up and to the right with a
red gem in its pommel, and writes it as a 32 x 32, 256-colour .ico file.

Usage: make_icon.py [output.ico]   (default: itemview.ico beside this script)
"""
import os
import struct
import sys

SIZE = 32

# Palette index -> (red, green, blue). Index 0 is the transparent background.
PALETTE = {
    0: (0, 0, 0),
    1: (24, 24, 32),      # outline
    2: (236, 240, 248),   # blade, light side
    3: (150, 160, 176),   # blade, dark side
    4: (214, 168, 40),    # guard, gold
    5: (130, 92, 16),     # guard, shadow
    6: (104, 60, 28),     # grip
    7: (210, 24, 32),     # gem
    8: (255, 150, 150),   # gem, highlight
}


def draw():
    px = [[0] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    # Blade: a diagonal band from the guard (about 10,21) to the tip (28,3).
    for i in range(0, 19):
        x, y = 10 + i, 21 - i
        put(x, y, 2)
        put(x + 1, y, 3)
        put(x, y - 1, 2)
        put(x + 1, y + 1, 3)
    put(29, 2, 2)
    # Outline around the blade.
    for i in range(0, 19):
        x, y = 10 + i, 21 - i
        put(x - 1, y - 1, 1)
        put(x + 2, y + 1, 1)
    put(29, 1, 1)
    put(30, 2, 1)
    # Cross guard: across the blade, from (5,18) to (13,26).
    for i in range(0, 10):
        x, y = 5 + i, 17 + i
        put(x, y, 4)
        put(x + 1, y, 4)
        put(x, y + 1, 5)
        put(x - 1, y, 1)
        put(x + 1, y + 2, 1)
    # Grip: from the guard down to the pommel.
    for i in range(0, 6):
        x, y = 8 - i, 24 + i - 1
        put(x, y, 6)
        put(x + 1, y, 6)
        put(x, y + 1, 1)
    # Pommel gem.
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            if dx * dx + dy * dy <= 5:
                put(3 + dx, 28 + dy, 7)
    put(2, 27, 8)
    for dy in range(-3, 4):
        for dx in range(-3, 4):
            d = dx * dx + dy * dy
            x, y = 3 + dx, 28 + dy
            if 5 < d <= 10 and 0 <= x < SIZE and 0 <= y < SIZE and px[y][x] == 0:
                put(x, y, 1)
    return px


def ico(px):
    palette = b"".join(
        struct.pack("<BBBB", *reversed(PALETTE.get(i, (0, 0, 0))), 0) for i in range(256))
    # Rows bottom-up; 32 one-byte pixels are already a multiple of 4 bytes.
    xor = b"".join(bytes(row) for row in reversed(px))
    and_rows = []
    for row in reversed(px):
        bits = 0
        for x, c in enumerate(row):
            if c == 0:
                bits |= 1 << (31 - x)
        and_rows.append(struct.pack(">I", bits))
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         len(xor) + len(mask), 0, 0, 256, 0)
    image = header + palette + xor + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return icondir + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "itemview.ico")
    with open(out, "wb") as f:
        f.write(ico(draw()))


if __name__ == "__main__":
    main()
