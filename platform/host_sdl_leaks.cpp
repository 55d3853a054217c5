// host_sdl_leaks.cpp -- LeakSanitizer's defaults for every program on the SDL
// backend, compiled into those programs in the sanitizer builds only, so that
// a run started by hand ends with status 0 and no report for leaks that are
// not ours to fix: SDL's shutdown leaves one buffer of the D-Bus client
// library unfreed. The runtime calls both functions before it reads
// LSAN_OPTIONS, which can still override them.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
