#!/usr/bin/env python3
"""Recording speed and memory of plovdemo-capture, by hand.

usage: python3 bench/recorder.py [BUILD_DIR] [--hour]

Runs the recorder on fixed virtual lengths and prints, for each output, the
speed as a multiple of real time, the cores it kept busy on average (CPU time
over wall time, every thread counted), its peak resident memory and the bytes
written. The first row, the show with no output, is the reference the others
are measured against in the same run. --hour adds one-hour recordings, whose
peak memory shows that a long recording stays flat.

Goals: PNG every present >= 40x real time; .mp4 at scale 4 >= 5x; lossless
.mkv at scale 1 >= 30x; a one-hour recording < 200 MB peak.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run(recorder, options, folder):
    """Wall seconds, CPU seconds and peak RSS in MB of one recorder run."""
    start = time.monotonic()
    child = subprocess.Popen([recorder, "--quiet"] + options, cwd=folder)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"recorder failed (status {status}): {' '.join(options)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def size_of(path):
    if os.path.isdir(path):
        return sum(os.path.getsize(os.path.join(path, name)) for name in os.listdir(path))
    return os.path.getsize(path) if os.path.exists(path) else 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = args[0] if args else "build/release"
    recorder = os.path.abspath(os.path.join(build, "recorder", "plovdemo-capture"))
    if not os.path.exists(recorder):
        sys.exit(f"no recorder at {recorder}: build first")
    cases = [
        ("show alone, no output", 600, []),
        ("PNG, every present", 120, ["--png-dir", "frames"]),
        (".mp4 at scale 4", 120, ["--video", "show.mp4"]),
        (".mkv at scale 1", 120, ["--video", "show.mkv"]),
        (".webm at scale 4", 60, ["--video", "show.webm"]),
    ]
    if "--hour" in sys.argv:
        cases += [
            (".mp4 at scale 4, one hour", 3600, ["--video", "show.mp4"]),
            (".mkv at scale 1, one hour", 3600, ["--video", "show.mkv", "--wav", "show.wav"]),
        ]
    print(f"{os.cpu_count()} cores; recorder {recorder}")
    print(f"{'output':30} {'virtual s':>9} {'wall s':>7} {'x real':>7} {'cores':>6} {'peak MB':>8} {'out MB':>8}")
    for name, seconds, options in cases:
        folder = tempfile.mkdtemp(prefix="plovdemo-bench-")
        try:
            wall, cpu, peak = run(recorder, ["--seconds", str(seconds)] + options, folder)
            written = sum(size_of(os.path.join(folder, entry)) for entry in os.listdir(folder))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        print(f"{name:30} {seconds:9d} {wall:7.2f} {seconds / wall:7.1f} {cpu / wall:6.1f} {peak:8.1f} {written / 1e6:8.1f}",
              flush=True)


if __name__ == "__main__":
    main()
