#!/usr/bin/env python3
"""Recording speed and memory of plovdemo-capture, by hand.

usage: python3 bench/recorder.py [BUILD_DIR] [--hour] [--memory]

Runs the recorder on fixed virtual lengths and prints, for each output, the
speed as a multiple of real time, the cores it kept busy on average (CPU time
over wall time, every thread counted), its peak resident memory and the bytes
written. The first row, the show with no output, is the reference the others
are measured against in the same run. --hour adds one-hour recordings, whose
peak memory shows that a long recording stays flat.

Goals: PNG every present >= 40x real time; .mp4 at scale 4 >= 5x; lossless
.mkv at scale 1 >= 30x; a one-hour recording < 200 MB peak; lossless .mkv at
scale 4 < 250 MiB peak (at scale 8 FFmpeg 5.1's FFV1 encoder alone holds
621 MB); a 5 s .gif or .webp preview at its default scale <= 1 MB.

--memory prints instead the peak memory of the lossless .mkv at every scale
from 1 to 8, beside FFmpeg's own command line encoding the same picture at
the same settings at scales 1 and 2 (the recorder's scale-1 file enlarged
by whole pixels), and of the .mp4 at scale 8. Goals: each scale needs no
more than the next larger one; at scales 1 and 2 at most 1.5 times FFmpeg's
command line; the .mp4 at scale 8 < 300 MiB.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run_command(command, folder):
    """Wall seconds, CPU seconds and peak RSS in MiB of one command."""
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=folder)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"failed (status {status}): {' '.join(command)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def run(recorder, options, folder):
    """Wall seconds, CPU seconds and peak RSS in MiB of one recorder run."""
    return run_command([recorder, "--quiet"] + options, folder)


def memory(recorder, seconds=10):
    """The --memory table: peak MiB per scale, the goals checked."""
    folder = tempfile.mkdtemp(prefix="plovdemo-bench-")
    try:
        peaks = {}
        for scale in range(1, 9):
            peaks[scale] = run(recorder, ["--seconds", str(seconds), "--scale", str(scale), "--video", f"s{scale}.mkv"],
                               folder)[2]
        # FFmpeg's command line with the recorder's FFV1 and FLAC settings,
        # from the recorder's own lossless picture and sound.
        own = {}
        for scale in (1, 2):
            own[scale] = run_command(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "s1.mkv",
                                      "-vf", f"scale=iw*{scale}:ih*{scale}:flags=neighbor", "-c:v", "ffv1",
                                      "-slices", "4", "-slicecrc", "1", "-c:a", "flac", f"own{scale}.mkv"], folder)[2]
        mp4 = run(recorder, ["--seconds", str(seconds), "--scale", "8", "--video", "s8.mp4"], folder)[2]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    failed = False
    print(f"{'output':22} {'peak MiB':>9} {'FFmpeg MiB':>11} {'ratio':>6}  goal")
    for scale in range(1, 9):
        goals = []
        if scale < 8 and peaks[scale] > peaks[scale + 1]:
            goals.append(f"more than scale {scale + 1}")
        ratio = ""
        ffmpeg = ""
        if scale in own:
            ratio = f"{peaks[scale] / own[scale]:.2f}"
            ffmpeg = f"{own[scale]:.1f}"
            if peaks[scale] > 1.5 * own[scale]:
                goals.append("over 1.5x FFmpeg")
        failed = failed or bool(goals)
        print(f"{'.mkv at scale ' + str(scale):22} {peaks[scale]:9.1f} {ffmpeg:>11} {ratio:>6}  "
              f"{'; '.join(goals) or 'ok'}", flush=True)
    failed = failed or mp4 >= 300
    print(f"{'.mp4 at scale 8':22} {mp4:9.1f} {'':>11} {'':>6}  {'ok' if mp4 < 300 else 'over 300 MiB'}")
    return 1 if failed else 0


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
        (".mkv at scale 4", 30, ["--video", "show.mkv", "--scale", "4"]),
        (".mkv at scale 8", 10, ["--video", "show.mkv", "--scale", "8"]),
        (".gif preview", 5, ["--video", "show.gif"]),
        (".webp preview", 5, ["--video", "show.webp"]),
    ]
    if "--hour" in sys.argv:
        cases += [
            (".mp4 at scale 4, one hour", 3600, ["--video", "show.mp4"]),
            (".mkv at scale 1, one hour", 3600, ["--video", "show.mkv", "--wav", "show.wav"]),
        ]
    if "--memory" in sys.argv:
        print(f"{os.cpu_count()} cores; recorder {recorder}")
        sys.exit(memory(recorder))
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
