// capstart.h -- how plovdemo-capture starts on Linux: a small
// program of its own, linking the C library alone, holds SIGINT, SIGTERM and
// SIGHUP back and runs the recorder in its own process. The recorder's
// dynamic loading (FFmpeg's libraries: about 10-25 ms) then passes with the
// stop signals held, and its first handler takes one that came meanwhile, as
// one that comes later. What stays open is this program's own start, the
// kernel's execve and the C library's set-up before main (about 0.4 ms on
// the virtual machine measured), which its parent's mask alone can cover.
#pragma once
#include <cstddef>

// `relative` taken from the folder of `self` (an absolute path without links,
// as /proc/self/exe names this program), its leading "../" steps resolved by
// name (no step goes above "/"); written to `out` with its terminating zero.
// False when `self` is not absolute or the result does not fit in `size`.
bool CAPSTART_besideSelf(const char *self, const char *relative, char *out, size_t size);

// Holds the stop signals back and replaces this process by the recorder at
// `relative` from this program's own folder, found through /proc/self/exe
// (never argv[0], PATH or the environment), with `argv` as it came, argv[0]
// included. Returns only when that fails, after one line on standard error:
// 127 when the recorder is not there, 126 when it is there but cannot run,
// as a shell's and env's statuses for a program they cannot run.
int CAPSTART_run(char **argv, const char *relative);
