#!/usr/bin/env python3
"""Checks a screenshot of the host probe shown at a fraction of its size.

  shrunk.py SHOT.ppm X Y SHRINK

The probe's frame f is 0x204080 + (f & 0x7F) with a white 32x32 square at
(f % 224, 100). At 1/SHRINK of its size each shown pixel is the mean of one
SHRINK x SHRINK block, channel by channel, rounded half up, and the picture
is 256 // SHRINK pixels square; it must sit at (X, Y) of the screenshot, black
around it, and be one of the probe's frames. Prints the matching frame.
"""
import sys

from picture import read_ppm

SIZE = 256
SQUARE = 32
SQUARE_Y = 100


def covered(start, size, block, shrink):
    """Pixels of the block [block * shrink, (block + 1) * shrink) in [start, start + size)."""
    low, high = max(start, block * shrink), min(start + size, (block + 1) * shrink)
    return max(0, high - low)


def expected(frame, shrink):
    side = SIZE // shrink
    count = shrink * shrink
    background = (0x20, 0x40, 0x80 + (frame & 0x7F))
    rows = []
    for oy in range(side):
        tall = covered(SQUARE_Y, SQUARE, oy, shrink)
        row = bytearray()
        for ox in range(side):
            white = tall * covered(frame % 224, SQUARE, ox, shrink)
            row += bytes((white * 255 + (count - white) * c + count // 2) // count for c in background)
        rows.append(bytes(row))
    return rows


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    width, height, rgb = read_ppm(sys.argv[1])
    x0, y0, shrink = (int(v) for v in sys.argv[2:5])
    side = SIZE // shrink
    if x0 < 0 or y0 < 0 or x0 + side > width or y0 + side > height:
        sys.exit("shrunk: a %d-pixel picture at (%d, %d) leaves the %dx%d screenshot" % (side, x0, y0, width, height))
    stride = 3 * width
    shown = []
    for y in range(height):
        line = rgb[y * stride:(y + 1) * stride]
        inside = y0 <= y < y0 + side
        margin = line[:3 * x0] + line[3 * (x0 + side):] if inside else line
        if margin.count(0) != len(margin):
            sys.exit("shrunk: row %d is not black around the picture" % y)
        if inside:
            shown.append(line[3 * x0:3 * (x0 + side)])
    # The top-left block is background only: its blue is 0x80 + (f & 0x7F).
    low = shown[0][2] - 0x80
    for frame in range(low, 896, 128):
        if expected(frame, shrink) == shown:
            print("frame %d (mod 896)" % frame)
            return
    sys.exit("shrunk: the picture is none of the probe's frames at 1/%d" % shrink)


if __name__ == "__main__":
    main()
