#!/usr/bin/env python3
"""What the launcher in front of plovdemo-capture costs and covers, by hand.

usage: python3 bench/capstart.py [BUILD_DIR] [--runs N]

Compares the launcher (BUILD_DIR/recorder/plovdemo-capture) with the recorder
it runs (BUILD_DIR/libexec/plovdemo/plovdemo-capture) started alone:

- the dynamic loader's start-up cycles (LD_DEBUG=statistics), medians;
- the wall time of a --version run, medians of interleaved runs, and the
  launcher's extra time as a ratio to the recorder's own;
- how many SIGTERMs sent at a random moment of the first 40 ms after the
  start end the process by the default action (no line, no finished
  outputs) rather than with status 143; and the same for a static C program
  that blocks the signals first thing in main, the floor of any launcher
  built on the C library (built with cc when there is one): what is left
  open is the C library's own start and the kernel's execve.
The sender sleeps until its moment: a sender that spins keeps the processor
the new process would start on.
"""
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def loader_cycles(program, runs):
    """Median cycles of the first process's start-up in the dynamic loader."""
    cycles = []
    for _ in range(runs):
        text = subprocess.run([program, "--version"], env=dict(os.environ, LD_DEBUG="statistics"),
                              capture_output=True, text=True, check=True).stderr
        cycles.append(int(re.search(r"total startup time in dynamic loader: (\d+) cycles", text).group(1)))
    return statistics.median(cycles)


def version_seconds(programs, runs):
    """Median wall seconds of `--version` for each program, run in turn."""
    times = {p: [] for p in programs}
    for _ in range(runs):
        for program in programs:
            start = time.perf_counter()
            subprocess.run([program, "--version"], stdout=subprocess.DEVNULL, check=True)
            times[program].append(time.perf_counter() - start)
    return {p: statistics.median(t) for p, t in times.items()}


def killed_by_default(program, runs, span, folder):
    """How many of `runs` SIGTERMs, each at a random moment of the first
    `span` seconds, ended the process by the default action."""
    chance = random.Random(1)
    killed = 0
    args = [program, "--quiet", "--seconds", "3600", "--frame-hashes", "/dev/null"]
    with open(os.devnull, "w") as null:
        for _ in range(runs):
            wait = chance.uniform(0, span)
            start = time.perf_counter()
            pid = os.posix_spawn(program, args, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
            time.sleep(max(0.0, wait - (time.perf_counter() - start)))
            os.kill(pid, signal.SIGTERM)
            _, status = os.waitpid(pid, 0)
            killed += os.WIFSIGNALED(status)
    return killed


def main():
    args = sys.argv[1:]
    runs = 200
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    build = args[0] if args else "build/release"
    launcher = os.path.join(build, "recorder", "plovdemo-capture")
    recorder = os.path.join(build, "libexec", "plovdemo", "plovdemo-capture")
    for program in (launcher, recorder):
        if not os.access(program, os.X_OK):
            sys.exit(f"capstart: no {program}: build {build} first")
    cycles = {p: loader_cycles(p, 41) for p in (launcher, recorder)}
    print(f"loader start-up: launcher {cycles[launcher]:.0f} cycles, recorder {cycles[recorder]:.0f} cycles"
          f" ({cycles[recorder] / cycles[launcher]:.0f} times the launcher's)")
    seconds = version_seconds((launcher, recorder), runs)
    extra = seconds[launcher] - seconds[recorder]
    print(f"--version: through the launcher {seconds[launcher] * 1000:.2f} ms, the recorder alone"
          f" {seconds[recorder] * 1000:.2f} ms: {seconds[launcher] / seconds[recorder]:.3f} times"
          f" ({extra * 1000:+.2f} ms)")
    with tempfile.TemporaryDirectory(prefix="plovdemo-capstart-") as folder:
        # A launcher can do no better than this on the C library.
        floor = os.path.join(folder, "floor")
        source = os.path.join(folder, "floor.c")
        with open(source, "w") as c:
            c.write("#include <signal.h>\n#include <unistd.h>\nint main(void) {\n"
                    "  sigset_t s; sigemptyset(&s); sigaddset(&s, SIGTERM); sigprocmask(SIG_BLOCK, &s, 0);\n"
                    "  usleep(50000); return 0;\n}\n")
        have_floor = subprocess.run(["cc", "-O2", "-static", "-o", floor, source]).returncode == 0
        span = 0.040
        for name, program in (("launcher", launcher), ("recorder alone", recorder)) + \
                ((("a static C program blocking first thing", floor),) if have_floor else ()):
            n = runs if program != floor else max(runs // 4, 20)
            killed = killed_by_default(program, n, span, folder)
            print(f"SIGTERM within {span * 1000:.0f} ms of the start, {name}: {killed} of {n} killed by the default"
                  f" action ({100.0 * killed / n:.1f}%)")


if __name__ == "__main__":
    main()
