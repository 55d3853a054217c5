// img.h -- the raster image everything draws on: 32-bit pixels 0x00RRGGBB,
// row-major, top row first. Pixel 0 is the transparency key of keyed copies.
// Also PNM decoding, clipped rectangle copies and fills, lines and spans.
#pragma once
#include <cstddef>
#include <cstdint>

struct IMG {
    int32_t   x;       // position; not read by any operation
    int32_t   y;
    int32_t   z;       // reserved, 0
    int32_t   width;   // pixels per row
    int32_t   height;  // rows
    int32_t   depth;   // reserved, 0
    uint32_t *pixels;  // width * height pixels, (px, py) at py * width + px; owned
};

// Every pixel buffer starts on a 4096-byte page when it holds 4096 bytes or
// more, else on a 64-byte line, so two images never sit a few bytes apart
// modulo 4 KiB (where copies between them run many times slower).

// A refused call prints "IMG error\n" (switch off) and returns false / 0 / null
// with nothing changed. Coordinates outside an image are clipped silently.
// With two images the source comes first.

IMG     *IMG_new();                      // 16 x 16, all pixels 0; null when memory runs out
void     IMG_delete(IMG **image);        // frees pixels and record, clears *image
// Replaces the buffer with width * height zeroed pixels, even at the same size.
// On allocation failure the sizes are stored, pixels is null and false returned.
// Negative sizes are refused.
bool     IMG_setSize(IMG *image, int32_t width, int32_t height);
bool     IMG_clear(IMG *image, uint32_t color);
bool     IMG_copy(const IMG *source, IMG *destination);      // not called by the show; sizes must match
bool     IMG_setPixel(IMG *image, int32_t px, int32_t py, uint32_t color);
uint32_t IMG_getPixel(const IMG *image, int32_t px, int32_t py);  // not called by the show; 0 outside
// Clipped rectangle copy of (srcX, srcY, width, height) to (dstX, dstY);
// IMG_blit skips source pixels equal to 0, IMG_blitOpaque copies them.
bool     IMG_blit(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY,
                  int32_t dstX, int32_t dstY, int32_t width, int32_t height);
bool     IMG_blitOpaque(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY,
                        int32_t dstX, int32_t dstY, int32_t width, int32_t height);
// The rectangle of such a copy, in 64 bits so that no sum of coordinates can
// overflow: source corner, destination corner, size.
struct IMG_CLIP {
    int64_t sx, sy, dx, dy, w, h;
};
// Clips *clip against both images (non-null) in the fixed order of IMG_blit,
// for every copy that must clip as it does; false when nothing is left.
bool     IMG_clipBlit(const IMG *source, const IMG *destination, IMG_CLIP *clip);
// Keyed copy of one source row into one destination row, shifted right by
// offset pixels; what falls off the right edge re-enters at the left.
bool     IMG_blitRowWrap(const IMG *source, IMG *destination, int32_t srcRow, int32_t dstRow,
                         int32_t offset);
// The same for columns, shifted down by offset.
bool     IMG_blitColumnWrap(const IMG *source, IMG *destination, int32_t srcCol, int32_t dstCol,
                            int32_t offset);
// Columns srcCol + i into dstCol + i, each shifted down by offsets[i], for i
// in 0..count-1: the pixels of that many IMG_blitColumnWrap calls, made row by
// row when source and destination are different images (column by column
// when they are one). False, and nothing copied, when a column lies outside.
bool     IMG_blitColumnsWrap(const IMG *source, IMG *destination, int32_t srcCol, int32_t dstCol,
                             int32_t count, const int32_t *offsets);
bool     IMG_and(const IMG *source, IMG *destination);   // destination &= source; refused if smaller
bool     IMG_addColor(IMG *image, uint32_t color);       // per channel min(p + c, 255), top byte 0
bool     IMG_subColor(IMG *image, uint32_t color);       // per channel max(p - c, 0), top byte 0
bool     IMG_fillRect(IMG *image, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t color);                   // negative sizes fill nothing

// Lines and spans. The line plots through IMG_setPixel, both ends included.
bool     IMG_drawLine(IMG *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
bool     IMG_drawHLine(IMG *image, int32_t y, int32_t x1, int32_t x2, uint32_t color);  // not called by the show; either order

// PNM decoding ("P1".."P6") into a new image. Bitmap bits set become 0xFFFFFF;
// "P4" widths are rounded up to a multiple of 8. Samples are taken as 8-bit
// values, unscaled; ASCII samples above 255 are clamped to 255, and an ASCII
// sample has at most as many digits as the header's maximum value.
// The bounded decoder never reads past data[length - 1]; it refuses truncated
// headers or pixel data and sizes beyond 16384 x 16384.
IMG     *IMG_decodePNM(const uint8_t *data, size_t length);
// For the trusted pictures compiled into the program: the buffer must hold
// everything the header announces. An ASCII last sample written with fewer
// digits than the maximum ends at the byte behind it, which the buffer must hold.
IMG     *IMG_parsePNM(const uint8_t *data);
