#!/usr/bin/env python3
"""Renders the asset sources to PNG contact sheets for a person to look at.

    assetview.py pnm FILE.pnm OUT.png [ZOOM]          a P4/P6 picture (tools/assetc --pnm makes one)
    assetview.py text FILE.txt OUT.png [SCALE [COLS]] every block of a vector object text,
                                                      segments scaled by SCALE as the program does,
                                                      one cell per block, grid lines between cells

Only the standard library is used (PNG is written with zlib).
"""
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of 0xRRGGBB."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_pnm(data):
    pos, fields = 0, []
    magic = data[0:2]
    pos = 2
    need = 2 if magic == b"P4" else 3
    while len(fields) < need:
        while data[pos] <= 0x20:
            pos += 1
        if data[pos] == ord("#"):
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while chr(data[pos]).isdigit():
            pos += 1
        fields.append(int(data[start:pos]))
    pos += 1
    w, h = fields[0], fields[1]
    rows = []
    if magic == b"P4":
        stride = (w + 7) // 8
        for y in range(h):
            line = data[pos + y * stride: pos + (y + 1) * stride]
            rows.append([0xFFFFFF if line[x >> 3] & (0x80 >> (x & 7)) else 0 for x in range(w)])
    elif magic == b"P6":
        for y in range(h):
            base = pos + y * w * 3
            rows.append([(data[base + 3 * x] << 16) | (data[base + 3 * x + 1] << 8) | data[base + 3 * x + 2]
                         for x in range(w)])
    else:
        raise SystemExit("only P4 and P6 are shown")
    return rows


def read_blocks(text):
    """The blocks of a vector object text as lists of (x0, y0, x1, y1, colour)."""
    blocks, current, seg, colour, armed, minus = [], None, None, 0, False, False
    i, n = 0, len(text)

    def sep(c):
        o = ord(c)
        return o <= 32 or o >= 127 or c in ",;"

    while i < n:
        c = text[i]
        if sep(c):
            i += 1
            continue
        if not c.isalnum():
            i += 1
            if c == "#":
                i = text.find("\n", i) if text.find("\n", i) >= 0 else n
            elif c == "{":
                if current is None:
                    current = []
            elif c == "}":
                blocks.append(current)
                current = None
            elif c == "-":
                minus = True
            elif c == "$":
                j = i
                while j < n and text[j] in "0123456789abcdefABCDEF":
                    j += 1
                if armed:
                    colour, armed = int(text[i:j] or "0", 16) & 0xFFFFFFFF, False
                i = j
            continue
        j = i
        while j < n and not sep(text[j]):
            j += 1
        word, i = text[i:j][:255], j
        low = word.lower()
        if low in ("name", "version", "author", "type"):
            e = text.find("\n", i)
            i = n if e < 0 else e
        elif word[0].isdigit():
            k = 0
            while k < len(word) and word[k].isdigit():
                k += 1
            v = -int(word[:k]) if minus else int(word[:k])
            minus = False
            if seg is not None:
                seg.append(v)
                if len(seg) == 4:
                    if current is not None:
                        current.append((seg[0], seg[1], seg[2], seg[3], colour))
                    seg = None
        elif low[0] in "xh":
            if armed:
                k = 1
                while k < len(word) and word[k] in "0123456789abcdefABCDEF":
                    k += 1
                colour, armed = int(word[1:k] or "0", 16), False
        elif low[0] == "c":
            armed = True
        elif low[0] == "s":
            if seg is None:
                seg = []
    return blocks


def line(img, x0, y0, x1, y1, colour):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        if 0 <= y0 < len(img) and 0 <= x0 < len(img[0]):
            img[y0][x0] = colour
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def main():
    args = sys.argv[1:]
    if len(args) >= 3 and args[0] == "pnm":
        zoom = int(args[3]) if len(args) > 3 else 4
        with open(args[1], "rb") as f:
            rows = read_pnm(f.read())
        big = [[p for p in row for _ in range(zoom)] for row in rows for _ in range(zoom)]
        write_png(args[2], len(big[0]), len(big), big)
    elif len(args) >= 3 and args[0] == "text":
        scale = int(args[3]) if len(args) > 3 else 4
        cols = int(args[4]) if len(args) > 4 else 16
        with open(args[1]) as f:
            blocks = read_blocks(f.read())
        cell = 16 * scale + 8
        rows = (len(blocks) + cols - 1) // cols
        img = [[0x101820] * (cols * cell) for _ in range(rows * cell)]
        for k, segs in enumerate(blocks):
            ox, oy = (k % cols) * cell + 4, (k // cols) * cell + 4
            for y in range(16 * scale):   # the 16x16 design square
                for x in range(16 * scale):
                    img[oy + y][ox + x] = 0x000000
            for (x0, y0, x1, y1, colour) in segs or []:
                line(img, ox + x0 * scale, oy + y0 * scale, ox + x1 * scale, oy + y1 * scale,
                     (colour & 0xFFFFFF) or 0xFF4040)
        write_png(args[2], len(img[0]), len(img), img)
        counts = [len(b or []) for b in blocks]
        print("%d blocks, %d segments, at most %d in one block" % (len(blocks), sum(counts), max(counts or [0])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
