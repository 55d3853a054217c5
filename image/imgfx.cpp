// imgfx.cpp -- effects and filters on IMG. The filters read the source buffer
// directly: the interior of each row runs without bounds checks, and only the
// outermost columns, whose neighbours fall outside the row and count as 0, go
// through the per-pixel formula.
#include "image/imgfx.h"

#include <algorithm>
#include <cstdio>

#include "core/fastpath.h"
#include "image/img.h"
#include "image/rgb888.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("IMGFX error\n", stdout);
}

bool usable(const IMG *image) { return image && image->pixels; }

// Source pixel (x, row) or 0 outside the row.
inline uint32_t at(const uint32_t *row, int64_t width, int64_t x) { return (x >= 0 && x < width) ? row[x] : 0u; }

// The smoothing formula for one pixel.
inline uint32_t smoothPixel(const uint32_t *row, int64_t width, int64_t x) {
    const uint32_t a = at(row, width, x - 2), b = at(row, width, x - 1), d = at(row, width, x + 1),
                   e = at(row, width, x + 2), c = at(row, width, x);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((d >> shift) & 0xFF) +
                             ((e >> shift) & 0xFF) + 4 * ((c >> shift) & 0xFF);
        result |= (sum >> 3) << shift;
    }
    return result;
}

// Each channel of a neighbour shifted right by `shift` in one 32-bit step:
// the mask drops the bits that cross into the channel below. Nothing is left
// of a channel from a shift of 8 up.
inline uint32_t glowMask(int32_t shift) { return shift < 8 ? (0xFFu >> shift) * 0x010101u : 0u; }
inline uint32_t glowShift(uint32_t pixel, int32_t shift, uint32_t mask) { return shift < 8 ? (pixel >> shift) & mask : 0u; }

// The glow formula for one pixel: the centre plus both shifted neighbours,
// saturated per channel.
inline uint32_t glowPixel(const uint32_t *row, int64_t width, int64_t x, int32_t shift) {
    const uint32_t mask = glowMask(shift);
    const uint32_t left = glowShift(at(row, width, x - 1), shift, mask), right = glowShift(at(row, width, x + 1), shift, mask);
    return RGB888_add(RGB888_add(at(row, width, x), left), right);
}

// Interior of a smoothing row, pixels lo..hi-1 with lo >= 2 and hi <= width-2.
// The weighted sum is linear, so it can be taken over whole pixels and split
// afterwards: red and blue summed under their mask need 11 bits each and stay
// clear of one another, and the whole-pixel sum minus that leaves green (plus
// top-byte terms from bit 24 up, which the final mask drops). Unsigned
// wrap-around does not disturb the identity.
// Also built for AVX2: twice the vector width for the same code.
FASTPATH_CLONES
void smoothInterior(const uint32_t *__restrict s, uint32_t *__restrict d, int64_t lo, int64_t hi) {
    constexpr uint32_t kRB = 0xFF00FFu, kG = 0x00FF00u;
    for (int64_t x = lo; x < hi; ++x) {
        const uint32_t a = s[x - 2], b = s[x - 1], c = s[x], e = s[x + 1], f = s[x + 2];
        const uint32_t all = a + b + e + f + (c << 2);
        const uint32_t rb = (a & kRB) + (b & kRB) + (e & kRB) + (f & kRB) + ((c & kRB) << 2);
        d[x] = ((rb >> 3) & kRB) | (((all - rb) >> 3) & kG);
    }
}

// Interior of a glow row, pixels lo..hi-1 with lo >= 1 and hi <= width-1, in
// chunks: every neighbour is shifted once, then each block of four pixels is
// the centre plus its shifted left and right neighbours by the colour
// helpers' saturating block rule.
FASTPATH_CLONES
void glowInterior(const uint32_t *__restrict s, uint32_t *__restrict d, int64_t lo, int64_t hi, int32_t shift) {
    constexpr int64_t kChunk = 256, kBlock = RGB888_blockPixels;
    uint32_t shifted[kChunk + 2];
    const uint32_t mask = glowMask(shift);
    for (int64_t x = lo; x < hi; x += kChunk) {
        const int64_t n = std::min(kChunk, hi - x);
        // shifted[i] holds pixel x - 1 + i.
        for (int64_t i = 0; i < n + 2; ++i) shifted[i] = glowShift(s[x - 1 + i], shift, mask);
        int64_t i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            const RGB888_BLOCK withLeft = RGB888_addBlock(RGB888_loadBlock(s + x + i), RGB888_loadBlock(shifted + i));
            RGB888_storeBlock(d + x + i, RGB888_addBlock(withLeft, RGB888_loadBlock(shifted + i + 2)));
        }
        for (; i < n; ++i) d[x + i] = RGB888_add(RGB888_add(s[x + i], shifted[i]), shifted[i + 2]);
    }
}

// Runs a row filter over the source's area in the documented order. In place
// the plain formula is applied from the last pixel to the first, so each pixel
// sees its right neighbours already replaced; otherwise the interior goes
// through the fast kernel and the border columns through the formula. The
// plain build has no fast kernels: the formula does every pixel.
template <typename Pixel, typename Interior>
void filterRows(const IMG *source, IMG *destination, int64_t reach, Pixel pixel, Interior interior) {
    const int64_t sw = source->width, sh = source->height, dw = destination->width;
    const int64_t rows = std::min<int64_t>(sh, destination->height), cols = std::min(sw, dw);
    if (rows <= 0 || cols <= 0) return;
    if (source->pixels == destination->pixels) {
        for (int64_t y = rows - 1; y >= 0; --y) {
            uint32_t *row = destination->pixels + y * dw;
            for (int64_t x = cols - 1; x >= 0; --x) row[x] = pixel(row, sw, x);
        }
        return;
    }
    const int64_t lo = reach, hi = FASTPATH_ON ? std::max(lo, std::min(sw - reach, dw)) : lo;
    for (int64_t y = rows - 1; y >= 0; --y) {
        const uint32_t *from = source->pixels + y * sw;
        uint32_t *to = destination->pixels + y * dw;
        if (hi > lo) interior(from, to, lo, hi);
        for (int64_t x = 0; x < cols; ++x) {
            if (x == lo && hi > lo) x = hi;
            if (x < cols) to[x] = pixel(from, sw, x);
        }
    }
}
}  // namespace

bool IMGFX_drawVLine(IMG *image, int32_t x, int32_t y1, int32_t y2, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    if (y1 > y2) std::swap(y1, y2);
    if (x < 0 || x >= image->width) return true;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, image->height - 1);
    const size_t w = static_cast<size_t>(image->width);
    for (int32_t y = y1; y <= y2; ++y) image->pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = color;
    return true;
}

bool IMGFX_addPixel(IMG *image, int32_t x, int32_t y, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return true;
    uint32_t &p = image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)];
    p = RGB888_add(p, color);
    return true;
}

bool IMGFX_blitAdd(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
                   int32_t width, int32_t height) {
    if (!usable(source) || !usable(destination)) {
        report();
        return false;
    }
    IMG_CLIP c{srcX, srcY, dstX, dstY, width, height};
    if (!IMG_clipBlit(source, destination, &c)) return true;
    const int64_t sw = source->width, dw = destination->width;
    const uint32_t *src = source->pixels;
    uint32_t *dst = destination->pixels;
    if (src == dst) {
        // One buffer: pixel by pixel in reading order, which also gives the
        // documented result where the two rectangles overlap.
        for (int64_t row = 0; row < c.h; ++row)
            for (int64_t col = 0; col < c.w; ++col) {
                uint32_t &d = dst[(c.dy + row) * dw + c.dx + col];
                d = RGB888_add(d, src[(c.sy + row) * sw + c.sx + col]);
            }
        return true;
    }
    for (int64_t row = 0; row < c.h; ++row) {
        uint32_t *to = dst + (c.dy + row) * dw + c.dx;
        RGB888_addRow(to, to, src + (c.sy + row) * sw + c.sx, static_cast<size_t>(c.w));
    }
    return true;
}

bool IMGFX_fillRect(IMG *image, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    if (width == 0 || height == 0) return true;
    int64_t x0 = x, y0 = y, w = width, h = height;
    if (w < 0) { x0 += w; w = -w; }
    if (h < 0) { y0 += h; h = -h; }
    // The flipped corner may lie below INT32_MIN; the cut at 0, which
    // IMG_fillRect would make first anyway, brings every value back into 32 bits.
    if (x0 < 0) { w += x0; x0 = 0; }
    if (y0 < 0) { h += y0; y0 = 0; }
    return IMG_fillRect(image, static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(w),
                        static_cast<int32_t>(h), color);
}

bool IMGFX_invert(IMG *image) {
    if (!usable(image)) {
        report();
        return false;
    }
    const size_t n = (image->width > 0 && image->height > 0)
                         ? static_cast<size_t>(image->width) * static_cast<size_t>(image->height)
                         : 0;
    uint32_t *p = image->pixels;
    for (size_t i = 0; i < n; ++i) p[i] = ~p[i] & 0xFFFFFFu;
    return true;
}

bool IMGFX_smooth5(const IMG *source, IMG *destination) {
    if (!usable(source) || !usable(destination)) {
        report();
        return false;
    }
    filterRows(source, destination, 2, smoothPixel, smoothInterior);
    return true;
}

bool IMGFX_glow3(const IMG *source, IMG *destination, int32_t shift) {
    if (!usable(source) || !usable(destination) || shift < 0) {
        report();
        return false;
    }
    filterRows(
        source, destination, 1,
        [shift](const uint32_t *row, int64_t width, int64_t x) { return glowPixel(row, width, x, shift); },
        [shift](const uint32_t *s, uint32_t *d, int64_t lo, int64_t hi) { glowInterior(s, d, lo, hi, shift); });
    return true;
}
