#!/usr/bin/env python3
"""noise_test.py -- noise.py's --sounds check on made-up recordings: the ways a
device really cuts the show's sounds pass, a wrong sound, order, cut, gain or
silence fails."""
import contextlib
import io
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import noise  # noqa: E402

A = [1, 2, 3, 4, 5, 6, 7]  # the noise's part, looping
B = [10, 20, 30, 40, 50]   # start-up's own sound
C = [-1, -2, -3]           # the first scene's
D = [5, 9, 9]              # starts with the sample A would play next at 4


def loop(sound, n):
    return [sound[i % len(sound)] for i in range(n)]


# (what the device played, sounds, buffer, delay, passes, why)
CASES = [
    ([0] * 4 + loop(A, 8) + loop(C, 12), [A, B, C], 4, 0, True, "noise cut at a buffer, start-up's sound left out"),
    (loop(C, 10), [A, B, C], 4, 0, True, "no noise at all: start-up ended before the first buffer"),
    (loop(A, 4) + loop(B, 4) + loop(C, 9), [A, B, C], 4, 0, True, "a buffer of start-up's own sound"),
    (loop(A, 4) + [0] * 4 + loop(C, 8), [A, B, C], 4, 0, True, "the device's silence while the sound changes"),
    (loop(A, 20), [A, B, C], 4, 0, True, "start-up still running: the noise loops"),
    ([0] + loop(A, 4) + loop(C, 7), [A, B, C], 4, 1, True, "the limiter's delay moves the buffers"),
    (loop(A, 4) + loop(D, 8), [A, D], 4, 0, True, "the next sound starts with what the last would play"),
    ([0] * 69 + [x + 1 for x in loop(A, 8)], [A, C], 4, 69, True, "through the limiter: within one"),
    ([0] + loop(A, 3) + [0] * 4 + [4] + loop(C, 7), [A, B, C], 4, 1, True,
     "the paused device's silence, past the limiter: its delayed sample after it"),
    ([0] * 69 + loop(A, 4) + [0] * 4 + loop(C, 8), [A, C], 4, 69, True, "silence through the limiter"),
    (loop(A, 2) + [0] * 4 + loop(C, 6), [A, B, C], 4, 0, False, "silence off the buffers"),
    (loop(A, 6) + loop(C, 6), [A, B, C], 4, 0, False, "a change inside a buffer"),
    ([0] + loop(A, 4) + loop(C, 7), [A, B, C], 4, 0, False, "a change off the buffers"),
    (loop(C, 4) + loop(A, 8), [A, B, C], 4, 0, False, "the sounds out of order"),
    (loop(A, 4) + [7, 7, 7, 7] + loop(C, 4), [A, B, C], 4, 0, False, "a buffer of a sound the show never started"),
    ([0] * 12, [A, B, C], 4, 0, False, "only silence"),
    ([0] * 69 + [x + 2 for x in loop(A, 8)], [A, C], 4, 69, False, "through the limiter: two off"),
    ([2 * x for x in loop(A, 8)], [A, C], 4, 0, False, "the wrong gain"),
]


def passes(played, sounds, buffer, delay):
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            noise.check_sequence(played, sounds, buffer, delay)
    except SystemExit:
        return False
    return True


def run(played, sounds, *options):
    """noise.py as x11.sh calls it, on files."""
    with tempfile.TemporaryDirectory() as folder:
        raw, table = os.path.join(folder, "audio.raw"), os.path.join(folder, "sounds")
        with open(raw, "wb") as f:
            f.write(struct.pack("<%dh" % len(played), *played))
        with open(table, "wb") as f:
            for sound in sounds:
                f.write(struct.pack("<i%dh" % len(sound), len(sound), *sound))
        here = os.path.dirname(os.path.abspath(__file__))
        done = subprocess.run([sys.executable, os.path.join(here, "noise.py"), raw, "--sounds=" + table, *options],
                              capture_output=True, text=True)
        return done.returncode == 0


def main():
    failures = []
    for played, sounds, buffer, delay, want, why in CASES:
        if passes(played, sounds, buffer, delay) != want:
            failures.append("%s: want %s" % (why, "pass" if want else "a failure"))
    second = noise.noise_second()
    scene = [(i * 37) % 301 - 150 or 1 for i in range(44100)]
    louder = [round(x * 10 ** (6 / 20)) for x in second]
    sceneLouder = [round(x * 10 ** (6 / 20)) for x in scene]
    whole = [  # (played, sounds, options, passes, why)
        (loop(second, 2048) + loop(scene, 6144), [second, scene], [], True, "the show's noise, then its scene"),
        ([0] * 69 + louder[:2048] + sceneLouder[:6144], [second, scene], ["--volume=6"], True, "--volume 6"),
        ([0] * 69 + second[:2048] + scene[:6144], [second, scene], ["--volume=6"], False, "--volume left out"),
        (loop(scene, 8192), [[-x for x in second], scene], [], False, "the show's first sound is not the noise"),
    ]
    for played, sounds, options, want, why in whole:
        if run(played, sounds, *options) != want:
            failures.append("%s: want %s" % (why, "pass" if want else "a failure"))
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("ok: %d cases" % (len(CASES) + len(whole)))


if __name__ == "__main__":
    main()
