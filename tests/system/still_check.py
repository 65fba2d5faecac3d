#!/usr/bin/env python3
"""Compares the centre of a window's screenshot with a full-size still scaled to the window.

usage: still_check.py SHOT.xwd STILL.png MIN_PSNR

The still (RGBA or RGB, 8 bits, as kyla-capture writes it) is averaged over blocks of
(still width / window width) pixels, which is what a linear 2:1 or 4:1 scale-down of it gives,
and the window's centre half (a quarter of its area, clear of the overlay) is compared with it.
Passes (exit 0) when the PSNR reaches MIN_PSNR; prints the PSNR either way.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from frame_check import read_xwd  # noqa: E402


def read_png(path):
    """(width, height, rows): rows of RGB tuples, top row first."""
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"still_check: {path} is not an 8-bit RGB or RGBA PNG")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    step = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    width, height, channels = read_xwd(sys.argv[1])
    still_width, still_height, rows = read_png(sys.argv[2])
    block = still_width // width
    if block * width != still_width or block * height != still_height:
        sys.exit(f"still_check: a {still_width}x{still_height} still does not scale to a {width}x{height} window")
    error, count = 0.0, 0
    for y in range(height // 4, height * 3 // 4):
        for x in range(width // 4, width * 3 // 4):
            for c in range(3):
                total = sum(rows[y * block + j][x * block + i][c] for j in range(block) for i in range(block))
                error += (channels[c][y * width + x] - total / (block * block)) ** 2
                count += 1
    mse = error / count
    psnr = 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
    print(f"centre of the window against the still: PSNR {psnr:.1f} dB")
    return 0 if psnr >= float(sys.argv[3]) else 1


if __name__ == "__main__":
    sys.exit(main())
