#!/usr/bin/env python3
"""noise.py RAW [--whole] [--buffer=N] [--volume=DB] [--sounds=FILE] -- checks that RAW (signed 16-bit little-endian mono
samples, as SDL's disk audio driver writes them) starts with the one-second
start-up noise. The device may play silence for a buffer or two before the
sound starts, so leading zero samples are skipped (the first noise sample is
not zero). With --whole the full second must be there; otherwise the noise may
give way to the next sound, which the device can only start at one of its
buffers: 2048 samples on SDL's device, N where another host's differs.
With --volume=DB the show plays through its limiter at that gain, which
stays under its ceiling here: the noise DB louder (to the nearest sample
value, within one), and its look-ahead of 69 samples more of silence first
(LIMITER_delay in core/limiter.h).
With --sounds=FILE (startsounds' file: the sounds the show starts before its
first scene's first frame, the start-up noise first) the check no longer
depends on how much noise the device caught: a machine that finishes start-up
before the device's first buffer plays none of it. Then the device must play
those sounds in their order, each looping from its first sample at one of the
device's buffers, any of them left out, with whole buffers of the device's
silence between them (through the limiter, or the paused device's own), the
last one played matching to the end."""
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


def read_sounds(path):
    data = open(path, "rb").read()
    sounds, at = [], 0
    while at < len(data):
        (count,) = struct.unpack_from("<i", data, at)
        sounds.append(list(struct.unpack_from("<%dh" % count, data, at + 4)))
        at += 4 + 2 * count
    if not sounds or any(not sound for sound in sounds):
        sys.exit("%s holds no sound" % path)
    return sounds


def looping(played, at, sound, tolerance):
    """How many samples from played[at] equal the sound looping from its first."""
    n = 0
    while at + n < len(played) and abs(played[at + n] - sound[n % len(sound)]) <= tolerance:
        n += 1
    return n


def check_sequence(played, sounds, buffer, delay):
    """The device's sound as the sounds in order, each starting at one of its
    buffers (which the output, behind by the delay, shows that much later)."""
    tolerance = 1 if delay else 0
    # While the show changes its sound the device is paused, and SDL writes
    # whole buffers of silence of its own past the limiter, whose delayed
    # samples come after them: without those buffers what is left is what the
    # show's callback filled. (None of the show's first sounds holds a buffer's
    # worth of zeros in a row.)
    filled = []
    for at in range(0, len(played), buffer):
        part = played[at : at + buffer]
        if len(part) < buffer or any(part):
            filled += part
    paused = (len(played) - len(filled)) // buffer
    played = filled
    if not any(played):
        sys.exit("no sound: the device played only silence")
    farthest = [0, "none"]

    # From buffer `at` on, with sounds[after:] still to come: a whole buffer of
    # silence, or one of them from its first sample, for as long as it matches;
    # the next starts at a buffer within that run (the next sound's first
    # samples may equal what the last one would have played).
    def follow(at, after, path):
        if at >= len(played):
            return path
        for k in range(after, len(sounds)):
            n = looping(played, at, sounds[k], tolerance)
            if at + n > farthest[0]:
                farthest[:] = [at + n, "sound %d from sample %d" % (k, at)]
            if at + n == len(played):
                return path + ["sound %d (%d samples)" % (k, n)]
            cut = at + n - (at + n - delay) % buffer
            while cut > at and cut >= at + n - 2 * buffer:
                found = follow(cut, k + 1, path + ["sound %d (%d samples)" % (k, cut - at)])
                if found:
                    return found
                cut -= buffer
        if not any(played[at : at + buffer]):
            return follow(at + buffer, after, path + ["%d samples of silence" % min(buffer, len(played) - at)])
        return None

    # Before the first sound, the device's silence and the limiter's delay.
    start = 0
    while played[start] == 0:
        start += 1
    first = start - (start - delay) % buffer
    path = follow(first, 0, ["%d samples of silence" % start])
    if not path:
        at = farthest[0]
        sys.exit("sample %d (%d buffers of the paused device's silence left out) is %d: no order of the show's first sounds plays it (the longest run: %s)"
                 % (at, paused, played[at], farthest[1]))
    print("ok: %s; %d buffers of the paused device's silence" % (", ".join(path), paused))


def main():
    whole = "--whole" in sys.argv[2:]
    buffer = SDL_BUFFER
    gain, delay = 1.0, 0
    sounds = None
    for arg in sys.argv[2:]:
        if arg.startswith("--buffer="):
            buffer = int(arg[len("--buffer="):])
        if arg.startswith("--volume="):
            gain, delay = 10 ** (float(arg[len("--volume="):]) / 20), 69
        if arg.startswith("--sounds="):
            sounds = read_sounds(arg[len("--sounds="):])
    data = open(sys.argv[1], "rb").read()
    played = list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) & ~1]))
    start = 0
    while start < len(played) and played[start] == 0:
        start += 1
    want = noise_second()
    assert want[:6] == [-220, 133, 109, -81, 145, 242]
    want = [round(w * gain) for w in want]
    if sounds is not None:
        if sounds[0] != noise_second():
            sys.exit("the show's first sound is not the start-up noise")
        check_sequence(played, [[round(x * gain) for x in sound] for sound in sounds], buffer, delay)
        return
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
