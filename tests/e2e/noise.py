#!/usr/bin/env python3
"""noise.py RAW [--whole] [--buffer=N] -- checks that RAW (signed 16-bit little-endian mono
samples, as SDL's disk audio driver writes them) starts with the one-second
start-up noise. The device may play silence for a buffer or two before the
sound starts, so leading zero samples are skipped (the first noise sample is
not zero). With --whole the full second must be there; otherwise the noise may
give way to the next sound, which the device can only start at one of its
buffers: 2048 samples on SDL's device, N where another host's differs.
With --volume=DB the show plays through its limiter at that gain, which
stays under its ceiling here: the noise DB louder (to the nearest sample
value, within one), and its look-ahead of 69 samples more of silence first
(LIMITER_delay in core/limiter.h)."""
import struct
import sys

SDL_BUFFER = 2048


def noise_second():
    state = 1
    samples = []
    for _ in range(44100):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        high = (state >> 16) & 0x7FFF
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        low = (state >> 16) & 0x7FFF
        samples.append((((high << 15) | low) & 511) - 255)
    return samples


def main():
    whole = "--whole" in sys.argv[2:]
    buffer = SDL_BUFFER
    gain, delay = 1.0, 0
    for arg in sys.argv[2:]:
        if arg.startswith("--buffer="):
            buffer = int(arg[len("--buffer="):])
        if arg.startswith("--volume="):
            gain, delay = 10 ** (float(arg[len("--volume="):]) / 20), 69
    data = open(sys.argv[1], "rb").read()
    played = list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) & ~1]))
    start = 0
    while start < len(played) and played[start] == 0:
        start += 1
    want = noise_second()
    assert want[:6] == [-220, 133, 109, -81, 145, 242]
    want = [round(w * gain) for w in want]
    got = played[start : start + len(want)]
    same = 0
    while same < len(got) and abs(got[same] - want[same]) <= (1 if delay else 0):
        same += 1
    if same == len(want):
        print("ok: the whole noise second after %d samples of silence" % start)
        return
    if same == len(got):
        sys.exit("only %d samples played after %d of silence" % (len(got), start))
    if whole or same == 0 or (start - delay + same) % buffer != 0:
        sys.exit("sample %d is %d, want %d" % (same, got[same], want[same]))
    print("ok: %d samples of the noise second, then the next sound" % same)


if __name__ == "__main__":
    main()
