#!/usr/bin/env python3
"""Reads the text of kyla-edit's overlay off a screenshot taken with xwd.

usage: overlay_text.py SHOT.xwd

Prints the overlay's lines as its font draws them (small letters as capitals), and exits 1 when
the shot shows no overlay. The glyphs are read from the editor's own font table
(src/overlay_font.cpp) in the source tree this script belongs to. The text is found by its
pale yellow pixels, so the shot may hold more than the window's drawing (a frame, a title bar).
"""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "windows"))
from frame_check import read_xwd  # noqa: E402

FONT_SOURCE = os.path.join(here, "..", "..", "src", "overlay_font.cpp")
SCALE = 2  # window pixels per font pixel
ADVANCE = 6 * SCALE
LINE_HEIGHT = 10 * SCALE
TEXT = (0xFF, 0xFF, 0x99)


def read_font():
    """The font table: each glyph's 7 rows of 5 bits, top row first, to its character."""
    with open(FONT_SOURCE) as f:
        source = f.read()
    glyphs = {}
    for char, rows in re.findall(r"\{'(\\.|[^'\\])', \{((?:0x[0-9A-Fa-f]{2}, ){6}0x[0-9A-Fa-f]{2})\}\}", source):
        glyphs[tuple(int(r, 16) for r in rows.split(", "))] = char[-1]
    return glyphs


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    width, height, (red, green, blue) = read_xwd(sys.argv[1])

    def lit(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return False
        at = y * width + x
        return abs(red[at] - TEXT[0]) <= 2 and abs(green[at] - TEXT[1]) <= 2 and abs(blue[at] - TEXT[2]) <= 2

    # The overlay is at the top left: its text's first row is the topmost lit one there.
    corner = [(x, y) for y in range(min(height, 200)) for x in range(min(width, 200)) if lit(x, y)]
    if not corner:
        print("no overlay text in the shot")
        return 1
    top = min(y for _, y in corner)
    left = min(x for x, _ in corner)
    glyphs = read_font()

    def glyph_at(x, y):
        rows = tuple(sum(0x10 >> col for col in range(5) if lit(x + col * SCALE, y + row * SCALE))
                     for row in range(7))
        return glyphs.get(rows, "?")

    def line_at(x, y):
        text = "".join(glyph_at(x + i * ADVANCE, y) for i in range((width - x) // ADVANCE))
        return text.rstrip()

    # A glyph's leftmost lit column may be one of its first few: take the start that reads best.
    start = max((left - col * SCALE for col in range(5)), key=lambda x: -line_at(x, top).count("?"))
    lines = []
    for y in range(top, height, LINE_HEIGHT):
        line = line_at(start, y)
        if not line:
            break
        lines.append(line)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
