#!/usr/bin/env python3
"""noise.py RAW [--whole] [--buffer=N] [--volume=DB] [--reference=WAV] -- checks that RAW (signed 16-bit little-endian mono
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
With --reference=WAV (the recorder's --wav of the same show, which starts
with the sound start-up moves on to) the check no longer depends on how much
noise the device caught before start-up moved on: a machine that finishes
start-up before the device's first buffer plays no noise at all. Then what
follows the noise must be that WAV from its first sample, starting at one of
the device's buffers and matching it to the end of what was played. Up to
BETWEEN buffers before it may hold silence (the device's while the sound
changes) or the sound start-up queued first, which the first scene replaces
before any virtual time passes, so the recorder never plays it."""
import struct
import wave
import sys

SDL_BUFFER = 2048
BETWEEN = 4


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


def read_wav(path):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 44100):
            sys.exit("%s is not 44100 Hz 16-bit mono" % path)
        data = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(data) // 2), data))


def matching(played, at, want, tolerance, looped):
    """How many samples from played[at] equal want (looped, or once)."""
    n = 0
    while at + n < len(played) and (looped or n < len(want)):
        if abs(played[at + n] - want[n % len(want)]) > tolerance:
            break
        n += 1
    return n


def check_sequence(played, start, noise, reference, buffer, delay):
    tolerance = 1 if delay else 0
    if start == len(played):
        sys.exit("no sound: the device played only silence")
    # A loaded machine can keep start-up going for more than the noise's second,
    # which loops meanwhile.
    noisy = matching(played, start, noise, tolerance, True)
    at = start + noisy
    if at == len(played):
        print("ok: %d samples of the start-up noise after %d of silence" % (noisy, start))
        return
    # The next sound starts at one of the device's buffers, which the output,
    # behind by the delay, shows that much later; one that starts with a
    # sample the noise or the silence had too is found at the buffer before.
    base = at - (at - delay) % buffer
    for skipped in range(BETWEEN + 1):
        begin = base + skipped * buffer
        if begin >= len(played):
            break
        same = matching(played, begin, reference, tolerance, False)
        if begin + same == len(played):
            print("ok: %d samples of the start-up noise after %d of silence, %d of the device's silence or"
                  " start-up's first sound, then %d of the show's next sound"
                  % (noisy, start, max(0, begin - at), same))
            return
    sys.exit("sample %d is %d after %d samples of the start-up noise; within %d buffers from sample %d"
             " no buffer starts the show's next sound and matches it to the end" % (at, played[at], noisy, BETWEEN, base))


def main():
    whole = "--whole" in sys.argv[2:]
    buffer = SDL_BUFFER
    gain, delay = 1.0, 0
    reference = None
    for arg in sys.argv[2:]:
        if arg.startswith("--buffer="):
            buffer = int(arg[len("--buffer="):])
        if arg.startswith("--volume="):
            gain, delay = 10 ** (float(arg[len("--volume="):]) / 20), 69
        if arg.startswith("--reference="):
            reference = read_wav(arg[len("--reference="):])
    data = open(sys.argv[1], "rb").read()
    played = list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) & ~1]))
    start = 0
    while start < len(played) and played[start] == 0:
        start += 1
    want = noise_second()
    assert want[:6] == [-220, 133, 109, -81, 145, 242]
    want = [round(w * gain) for w in want]
    if reference is not None:
        check_sequence(played, start, want, [round(r * gain) for r in reference], buffer, delay)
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
