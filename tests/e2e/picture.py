#!/usr/bin/env python3
"""Checks a screenshot of the show against the headless recorder's frames.

  picture.py SHOT.ppm HASHES X Y SCALE [--black]
  picture.py --fnv-vectors VECTORS

The 256x256 picture must sit at (X, Y) of the binary PPM screenshot with every
pixel a SCALE x SCALE block of one colour; scaled back, it must be one of the
frames in HASHES (plovdemo-capture --frame-hashes: "FRAME HASH" lines, HASH the
FNV-1a 64 of the frame's 24-bit bottom-up bitmap, blue first). With --black,
everything around the picture must be black. Prints the matching frame.
With --fnv-vectors, checks the hash against the values the C++ one gives
(tests/support/fnv-vectors.txt) instead.
"""
import sys

SIZE = 256


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("picture: %s is not an 8-bit binary PPM" % path)
    return int(fields[1]), int(fields[2]), fields[4]


def fnv1a64(data):
    """FNV-1a 64 as core/fnv.h computes it."""
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def check_fnv(path):
    count = 0
    for line in open(path):
        if not line.strip() or line.startswith("#"):
            continue
        want, hex_bytes = line.split()
        data = b"" if hex_bytes == "-" else bytes.fromhex(hex_bytes)
        if "%016x" % fnv1a64(data) != want:
            sys.exit("picture: FNV-1a 64 of %d bytes is %016x, the C++ hash gives %s" % (len(data), fnv1a64(data), want))
        count += 1
    if count < 6:
        sys.exit("picture: %s holds %d vectors" % (path, count))
    print("ok: %d FNV-1a vectors" % count)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--fnv-vectors":
        check_fnv(sys.argv[2])
        return
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    width, height, rgb = read_ppm(sys.argv[1])
    hashes = sys.argv[2]
    x0, y0, scale = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    black = sys.argv[6:] == ["--black"]
    side = SIZE * scale
    if x0 < 0 or y0 < 0 or x0 + side > width or y0 + side > height:
        sys.exit("picture: a %dx%d picture at (%d, %d) leaves the %dx%d screenshot" % (side, side, x0, y0, width, height))
    stride = 3 * width
    rows = []  # the picture scaled back, top row first, RGB
    for y in range(height):
        line = rgb[y * stride:(y + 1) * stride]
        inside = y0 <= y < y0 + side
        if black:
            margin = line[:3 * x0] + line[3 * (x0 + side):] if inside else line
            if margin.count(0) != len(margin):
                sys.exit("picture: row %d is not black around the picture" % y)
        if not inside:
            continue
        part = line[3 * x0:3 * (x0 + side)]
        if (y - y0) % scale == 0:
            small = b"".join(part[3 * scale * i:3 * scale * i + 3] for i in range(SIZE))
            if part != b"".join(small[3 * i:3 * i + 3] * scale for i in range(SIZE)):
                sys.exit("picture: row %d is not made of %d-pixel runs" % (y, scale))
            rows.append((small, part))
        elif part != rows[-1][1]:
            sys.exit("picture: row %d differs from the row above it in its block" % y)
    bitmap = bytearray()
    for small, _ in reversed(rows):
        for i in range(SIZE):
            bitmap += bytes((small[3 * i + 2], small[3 * i + 1], small[3 * i]))
    want = "%016x" % fnv1a64(bytes(bitmap))
    for line in open(hashes):
        fields = line.split()
        if len(fields) == 2 and fields[1] == want:
            print("frame %s" % fields[0])
            return
    sys.exit("picture: the picture scaled back is none of the recorder's frames (hash %s)" % want)


if __name__ == "__main__":
    main()
