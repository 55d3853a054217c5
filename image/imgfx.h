// imgfx.h -- image effects on IMG: additive pixels and blits, vertical spans,
// rectangles with signed sizes, inversion, and the glow and smoothing filters.
// Colours are 0x00RRGGBB; channel sums saturate at 255.
#pragma once
#include <cstdint>

struct IMG;

// A refused call prints "IMGFX error\n" (switch off) and returns false with
// nothing changed. Coordinates outside an image are clipped silently.

bool IMGFX_drawVLine(IMG *image, int32_t x, int32_t y1, int32_t y2, uint32_t color);  // either order
bool IMGFX_addPixel(IMG *image, int32_t x, int32_t y, uint32_t color);  // not called by the show; per channel min(p + c, 255)
// Clipped like IMG_blit; each destination channel becomes min(d + s, 255).
bool IMGFX_blitAdd(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY,
                   int32_t dstX, int32_t dstY, int32_t width, int32_t height);
// A negative width or height extends left or up from (x, y).
bool IMGFX_fillRect(IMG *image, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);
bool IMGFX_invert(IMG *image);  // every pixel becomes ~p & 0xFFFFFF

// Filters: the source's width x height is visited from the last row and column
// to the first; neighbours outside the source count as 0; writes outside the
// destination are dropped. In place (source == destination) a pixel sees its
// right neighbours already filtered.
// Per channel (p(-2) + p(-1) + p(+1) + p(+2) + 4 p(0)) >> 3 along the row.
bool IMGFX_smooth5(const IMG *source, IMG *destination);
// Per channel min(p(0) + (p(-1) >> shift) + (p(+1) >> shift), 255) along the
// row. Shifts of 16 or more add nothing; a negative shift is refused.
bool IMGFX_glow3(const IMG *source, IMG *destination, int32_t shift);
