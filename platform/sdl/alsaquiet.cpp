/*
 * Swaps ALSA's process-wide error handler for one that does nothing, between a begin and an end
 * call that share one library handle. Where the library or its symbol is missing, the swap is
 * skipped.
 */
#include "platform/sdl/alsaquiet.h"

#include <dlfcn.h>

namespace {

// ALSA's snd_lib_error_handler_t and snd_lib_error_set_handler, whose null
// argument puts back the handler that prints.
using ErrorHandler = void (*)(const char *file, int line, const char *function, int err, const char *fmt, ...);
using SetHandler = int (*)(ErrorHandler handler);

void quietHandler(const char *, int, const char *, int, const char *, ...) {}

void setHandler(const ALSAQUIET &quiet, ErrorHandler handler) {
    if (quiet.setHandler) reinterpret_cast<SetHandler>(quiet.setHandler)(handler);
}

}  // namespace

ALSAQUIET ALSAQUIET_begin() {
    ALSAQUIET quiet{};
    quiet.library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!quiet.library) return quiet;
    quiet.setHandler = dlsym(quiet.library, "snd_lib_error_set_handler");
    setHandler(quiet, quietHandler);
    return quiet;
}

void ALSAQUIET_end(ALSAQUIET *quiet) {
    if (!quiet || !quiet->library) return;
    // The handler goes back before dlclose, because the function pointer is good only while the
    // library stays loaded.
    setHandler(*quiet, nullptr);
    dlclose(quiet->library);
    *quiet = ALSAQUIET{};
}
