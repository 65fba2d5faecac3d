#!/usr/bin/env python3
"""Checks a screenshot of one window taken with `xwd -id WINDOW`.

usage: window_check.py SHOT.xwd WIDTHxHEIGHT RULE...

Passes (exit 0) when the window has that size and every rule holds; otherwise says in one line
what it found and exits 1. Rows count from the window's top, columns from its left; colours are
RRGGBB in hex, matched within 2 levels per channel.
  A-B=RRGGBB     every pixel of rows A to B-1 is that colour
  A-B!RRGGBB     some pixel of rows A to B-1 is another colour
  A-B~RRGGBB     some pixel of rows A to B-1 is that colour
  A-B@X~RRGGBB   some pixel of column X in rows A to B-1 is that colour (and so on with = ! ~)
  A-B@X^RRGGBB   no pixel of column X in rows A to B-1 is that colour
  A-B=@OTHER     rows A to B-1 are the same, pixel for pixel, as in the shot OTHER of that size
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from frame_check import read_xwd  # noqa: E402


def near(pixel, colour):
    return all(abs(a - b) <= 2 for a, b in zip(pixel, colour))


def check(rule, width, height, channels):
    """None when the rule holds, otherwise what was found."""
    found = re.fullmatch(r"(\d+)-(\d+)=@(.+)", rule)
    if found:
        first, last = int(found[1]), min(int(found[2]), height)
        other_width, other_height, other = read_xwd(found[3])
        if (other_width, other_height) != (width, height):
            return f"{found[3]} is {other_width}x{other_height}"
        start, end = first * width, last * width
        for mine, theirs in zip(channels, other):
            if mine[start:end] != theirs[start:end]:
                at = next(i for i in range(start, end) if mine[i] != theirs[i])
                return f"pixel {at % width},{at // width} differs from {found[3]}"
        return None
    found = re.fullmatch(r"(\d+)-(\d+)(?:@(\d+))?([=!~^])([0-9a-fA-F]{6})", rule)
    if not found:
        sys.exit(f"window_check: cannot read the rule '{rule}'")
    first, last, kind = int(found[1]), min(int(found[2]), height), found[4]
    colour = tuple(int(found[5][i:i + 2], 16) for i in (0, 2, 4))
    if found[3] is None:
        places = range(first * width, last * width)
    else:
        places = range(first * width + int(found[3]), last * width, width)
    pixels = ((at, tuple(c[at] for c in channels)) for at in places)
    matching = ((at, pixel) for at, pixel in pixels if near(pixel, colour) != (kind in "=!"))
    odd = next(matching, None)
    if kind in "=^" and odd:
        at, pixel = odd
        return f"pixel {at % width},{at // width} is {bytes(pixel).hex()}"
    if kind in "!~" and not odd:
        return f"no pixel is {'another colour than ' if kind == '!' else ''}{found[5]}"
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    width, height, channels = read_xwd(sys.argv[1])
    if f"{width}x{height}" != sys.argv[2]:
        print(f"the window is {width}x{height}, not {sys.argv[2]}")
        return 1
    for rule in sys.argv[3:]:
        failure = check(rule, width, height, channels)
        if failure:
            print(f"rule {rule}: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
