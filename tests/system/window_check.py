#!/usr/bin/env python3
"""Checks a screenshot of one window taken with `xwd -id WINDOW`.

usage: window_check.py SHOT.xwd WIDTHxHEIGHT RULE...

Passes (exit 0) when the window has that size and every rule holds; otherwise says in one line
what it found and exits 1. Rows count from the window's top; colours are RRGGBB in hex, matched
within 2 levels per channel.
  A-B=RRGGBB   every pixel of rows A to B-1 is that colour
  A-B!RRGGBB   some pixel of rows A to B-1 is another colour
  A-B~RRGGBB   some pixel of rows A to B-1 is that colour
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from frame_check import read_xwd  # noqa: E402


def all_match(channels, start, end, colour):
    """True when every pixel from start to end is within 2 levels of colour in every channel."""
    return all(start >= end or (min(c[start:end]) >= v - 2 and max(c[start:end]) <= v + 2)
               for c, v in zip(channels, colour))


def any_match(channels, start, end, colour):
    red, green, blue = (c[start:end] for c in channels)
    r0, g0, b0 = colour
    return any(abs(r - r0) <= 2 and abs(g - g0) <= 2 and abs(b - b0) <= 2 for r, g, b in zip(red, green, blue))


def first_odd(channels, start, end, colour):
    for at in range(start, end):
        pixel = tuple(c[at] for c in channels)
        if any(abs(a - b) > 2 for a, b in zip(pixel, colour)):
            return at, pixel
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    width, height, channels = read_xwd(sys.argv[1])
    if f"{width}x{height}" != sys.argv[2]:
        print(f"the window is {width}x{height}, not {sys.argv[2]}")
        return 1
    for rule in sys.argv[3:]:
        found = re.fullmatch(r"(\d+)-(\d+)([=!~])([0-9a-fA-F]{6})", rule)
        if not found:
            sys.exit(f"window_check: cannot read the rule '{rule}'")
        first, last, kind = int(found[1]), int(found[2]), found[3]
        colour = tuple(int(found[4][i:i + 2], 16) for i in (0, 2, 4))
        start, end = first * width, min(last, height) * width
        if kind == "~":
            if not any_match(channels, start, end, colour):
                print(f"rule {rule}: no pixel is {found[4]}")
                return 1
            continue
        same = all_match(channels, start, end, colour)
        if kind == "=" and not same:
            at, pixel = first_odd(channels, start, end, colour)
            print(f"rule {rule}: pixel {at % width},{at // width} is {bytes(pixel).hex()}")
            return 1
        if kind == "!" and same:
            print(f"rule {rule}: every pixel is {found[4]}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
