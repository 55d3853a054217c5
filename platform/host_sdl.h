// host_sdl.h -- what only the SDL backend exposes beyond host.h and
// desktop.h, which it implements: the present's conversion.
#pragma once
#include <cstdint>

#include "platform/desktop.h"

// The present's conversion, exposed for the tests and the benchmark: the
// bitmap HOST_blitBitmap takes (rows of width*3 bytes, blue first, bottom row
// first) as top-down rows of 0x00RRGGBB pixels pitch bytes apart, the layout
// of the streaming texture. pixels is 4-byte aligned and pitch a multiple of 4
// of at least width*4; bytes of a row past width*4 are left alone. Does
// nothing on a bad argument.
void SDLHOST_convert(const uint8_t *bits, int32_t width, int32_t height, uint8_t *pixels, int32_t pitch);
