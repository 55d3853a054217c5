// winout.h -- where the windowed program's lines go on Windows. Started from
// Explorer, a program of the windows subsystem has no standard output or
// error, and its C library then has no streams to print to (they cannot be
// reopened either). So such a start runs the program again as its own child
// with two pipes for its streams, and shows what came through them in a
// message box when the child ends: the help, the version, an error's one
// line. The exit status is the child's. Started with standard output and
// error (redirected by a script, or Wine from a shell), the program prints
// there. A console is served by the console twin, plovdemo.com.
#pragma once

// Called once before main by the backend (host_win32.cpp). Without standard
// output or error it never returns: it runs the child, shows its lines and
// ends the process with the child's status. Nothing is written to a file.
void WINOUT_attach();

// A message box of the program: UTF-8 title and text, an error's icon or an
// information one. Returns when the user closes it.
void WINOUT_box(const char *title, const char *text, bool error);

// The same box on a thread of its own, so that the show runs on behind it;
// returns at once. False, and nothing shown, while the last one is still
// open, or when no thread starts.
bool WINOUT_boxAside(const char *title, const char *text);
