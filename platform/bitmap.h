// bitmap.h -- the picture as the display hands it to the host, and every form
// a reader turns it into, in one place.
//
// The display hands over its screen as it is (HOST_FRAME in host.h): pixels
// 0x00RRGGBB, top row first. Each backend converts it once into the form its
// output takes:
//   - the 24-bit bitmap: rows of width*3 bytes, blue, green, red, bottom row
//     first. The headless host's frames are this, and so everything the
//     recorder writes, the frame hashes and the tests' pictures;
//   - a window's texture or framebuffer: rows of 0x00RRGGBB, top row first,
//     pitch bytes apart (the SDL window's surface);
//   - a canvas's image data: bytes red, green, blue, 255, top row first (the
//     web page).
// A reader of the bitmap finds a row counted from the top with BITMAP_row.
#pragma once
#include <cstddef>
#include <cstdint>

struct HOST_FRAME;

constexpr int32_t BITMAP_bytesPerPixel = 3;

// Bytes in a bitmap of width x height pixels.
constexpr size_t BITMAP_bytes(int32_t width, int32_t height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * BITMAP_bytesPerPixel;
}

// The bitmap's row y counted from the top of the picture (0 is the top row,
// the last one in memory); width*3 bytes, blue first.
inline const uint8_t *BITMAP_row(const uint8_t *bits, int32_t width, int32_t height, int32_t y) {
    return bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * BITMAP_bytesPerPixel;
}
inline uint8_t *BITMAP_row(uint8_t *bits, int32_t width, int32_t height, int32_t y) {
    return bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * BITMAP_bytesPerPixel;
}

// Pixel x of a bitmap row as 0x00RRGGBB.
inline uint32_t BITMAP_pixel(const uint8_t *row, int32_t x) {
    const uint8_t *p = row + static_cast<size_t>(x) * BITMAP_bytesPerPixel;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// The screen's pixels (0x00RRGGBB, top row first; the top byte is dropped) as
// the bitmap, which holds BITMAP_bytes(width, height). Does nothing on a bad
// argument.
void BITMAP_fromPixels(const uint32_t *pixels, int32_t width, int32_t height, uint8_t *bits);

// The bitmap as top-down rows of 0x00RRGGBB pixels pitch bytes apart. pixels
// is 4-byte aligned and pitch a multiple of 4 of at least width*4; bytes of a
// row past width*4 are left alone. Does nothing on a bad argument.
void BITMAP_toPixels(const uint8_t *bits, int32_t width, int32_t height, uint32_t *pixels, int32_t pitch);

// A backend takes a frame with one of these: the frame's picture, converted
// once into the backend's own form; then, when the frame asks for it, every
// screen pixel is set to its clear colour, in the same pass. False (nothing
// written or cleared) on a bad argument.
bool BITMAP_takeBitmap(const HOST_FRAME *frame, uint8_t *bits);  // BITMAP_bytes of the frame's size
// pixels and pitch as BITMAP_toPixels; the top bytes of the written pixels are 0.
bool BITMAP_takeTexture(const HOST_FRAME *frame, uint32_t *pixels, int32_t pitch);
// A canvas's image data: top-down rows of width*4 bytes, red, green, blue and
// 255 (the web page's form), BITMAP_canvasBytes of the frame's size.
bool BITMAP_takeCanvas(const HOST_FRAME *frame, uint8_t *rgba);

constexpr size_t BITMAP_canvasBytes(int32_t width, int32_t height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// The picture at 1/shrink of its size, for a window smaller than it: each
// pixel of the (width / shrink) x (height / shrink) result is the mean of one
// shrink x shrink block, channel by channel, rounded half up; the last
// width % shrink columns and height % shrink rows are left out. Rows of
// 0x00RRGGBB pixels pitch and toPitch bytes apart (multiples of 4); the top
// byte is not read and is 0 in the result. False on a bad argument.
bool BITMAP_shrink(const uint32_t *pixels, int32_t width, int32_t height, int32_t pitch, int32_t shrink,
                   uint32_t *to, int32_t toPitch);

// The picture enlarged by a whole scale, each pixel a scale x scale block of
// the (width * scale) x (height * scale) result: a window's scaled present.
// Rows of 0x00RRGGBB pixels pitch and toPitch bytes apart (multiples of 4);
// the result's rows do not overlap the picture's. False on a bad argument.
bool BITMAP_enlarge(const uint32_t *pixels, int32_t width, int32_t height, int32_t pitch, int32_t scale,
                    uint32_t *to, int32_t toPitch);
