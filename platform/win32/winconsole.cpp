// winconsole.cpp -- compiled into each Windows program (dist/windows.cmake):
// a console shows the program's lines in UTF-8. The manifest makes every
// narrow string of the program UTF-8, but a console shows bytes in its own
// code page (850, 437, ...), which would turn "müsik" into "m├╝sik"; so the
// console's output code page is UTF-8 while the program runs, and the old one
// again when it ends. Without a console (redirected, or none) nothing changes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

namespace {

UINT consoleBefore = 0;  // the console's output code page before; 0: left as it was

void restoreConsole() {
    if (consoleBefore != 0) SetConsoleOutputCP(consoleBefore);
}

bool onConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool consoleInUtf8() {
    if (!onConsole(STD_OUTPUT_HANDLE) && !onConsole(STD_ERROR_HANDLE)) return false;
    const UINT before = GetConsoleOutputCP();
    if (before == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return false;
    consoleBefore = before;
    std::atexit(restoreConsole);
    return true;
}

// Before main, so that the first line is right.
[[maybe_unused]] const bool utf8Console = consoleInUtf8();

}  // namespace
