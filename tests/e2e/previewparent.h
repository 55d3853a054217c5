// previewparent.h -- a window of the probe's own that stands in for the
// screensaver settings dialog, so that the probe draws its preview inside it
// in the same process: Wine shows the drawing of a child window only to the
// process that owns its parent.
#pragma once
#include <cstdint>

// A visible white window named "saver parent" whose client area is width x
// height, made on the calling thread; its handle as a number, or 0 where the
// backend has no screensaver preview (or the window cannot be made).
uint64_t PREVIEWPARENT_make(int32_t width, int32_t height);
