#!/usr/bin/env python3
"""The recorder's WAV as another program reads it: Python's wave module on a
file, on standard output through a pipe and on a FIFO. Every header field the
reader uses, the sample count where the file can say it, and the same samples
on all three.

usage: wavreaders.py CAPTURE [ARG...]   (the recorder's command line)
"""
import os
import subprocess
import sys
import tempfile
import threading
import wave

FRAMES = "150"


def read(stream):
    with wave.open(stream, "rb") as w:
        fields = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
        declared = w.getnframes()
        samples = w.readframes(declared)
    return fields, declared, samples


def main():
    capture = sys.argv[1:]
    failures = []

    def check(what, ok, detail=""):
        if not ok:
            failures.append(f"{what}: {detail}")

    with tempfile.TemporaryDirectory() as folder:
        name = os.path.join(folder, "show.wav")
        subprocess.run(capture + ["--quiet", "--frames", FRAMES, "--wav", name], check=True)
        size = os.path.getsize(name)
        with open(name, "rb") as f:
            fields, declared, fromFile = read(f)
        check("file format", fields == (1, 2, 44100, "NONE"), fields)
        check("file sample count", declared == (size - 44) // 2, f"{declared} for {size} bytes")
        check("file samples", len(fromFile) == size - 44, len(fromFile))

        # Standard output cannot seek: the header says "until the end", so the
        # reader's count is the largest the field holds and the samples are
        # what arrives before the end.
        run = subprocess.Popen(capture + ["--quiet", "--frames", FRAMES, "--wav", "-"], stdout=subprocess.PIPE)
        fields, declared, fromPipe = read(run.stdout)
        run.stdout.close()
        check("pipe status", run.wait() == 0, run.returncode)
        check("pipe format", fields == (1, 2, 44100, "NONE"), fields)
        check("pipe sample count", declared >= len(fromFile) // 2, declared)
        check("pipe samples", fromPipe == fromFile, f"{len(fromPipe)} bytes against {len(fromFile)}")

        fifo = os.path.join(folder, "fifo.wav")
        os.mkfifo(fifo)
        got = {}

        def reader():
            with open(fifo, "rb") as f:
                got["read"] = read(f)

        thread = threading.Thread(target=reader)
        thread.start()
        status = subprocess.run(capture + ["--quiet", "--frames", FRAMES, "--wav", fifo]).returncode
        thread.join()
        check("fifo status", status == 0, status)
        fields, declared, fromFifo = got.get("read", ((), 0, b""))
        check("fifo format", fields == (1, 2, 44100, "NONE"), fields)
        check("fifo samples", fromFifo == fromFile, f"{len(fromFifo)} bytes against {len(fromFile)}")

    for line in failures:
        print("wavreaders:", line, file=sys.stderr)
    if failures:
        return 1
    print("wavreaders: file, pipe and FIFO read alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
