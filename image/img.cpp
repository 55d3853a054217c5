// img.cpp -- the image record, whole-image passes, clipped copies and fills,
// lines and spans, and PNM decoding. Whole-image passes run over the buffer as
// one flat array; the channel passes are the colour helpers' row kernels.
#include "image/img.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/fastpath.h"
#include "image/rgb888.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("IMG error\n", stdout);
}

bool usable(const IMG *image) { return image && image->pixels; }

// Pixel buffers start on a page when they fill one or more, else on a cache
// line, so no two images sit a few bytes apart modulo 4 KiB wherever the heap
// would have put them: a copy from one buffer into another that starts 4 to
// 28 bytes after it modulo 4 KiB runs up to 14 times slower on some machines
// (its loads wait on stores they only seem to hit). The block is zeroed and
// freed with freePixels.
constexpr size_t kPageBytes = 4096;
constexpr size_t kLineBytes = 64;

// Windows' C library has no aligned_alloc, because its free cannot take an
// aligned block: there the pair is _aligned_malloc and _aligned_free.
void *alignedBlock(size_t alignment, size_t bytes) {
#ifdef _WIN32
    return _aligned_malloc(bytes, alignment);
#else
    return std::aligned_alloc(alignment, bytes);
#endif
}

void freePixels(uint32_t *pixels) {
#ifdef _WIN32
    _aligned_free(pixels);
#else
    std::free(pixels);
#endif
}

uint32_t *newPixels(size_t count) {
    if (count > (SIZE_MAX - kPageBytes) / sizeof(uint32_t)) return nullptr;
    const size_t bytes = count * sizeof(uint32_t);
    const size_t alignment = bytes >= kPageBytes ? kPageBytes : kLineBytes;
    const size_t rounded = (bytes + alignment - 1) / alignment * alignment;  // aligned_alloc takes whole multiples
    void *block = alignedBlock(alignment, rounded);
    if (block) std::memset(block, 0, rounded);
    return static_cast<uint32_t *>(block);
}

size_t pixelCount(const IMG *image) {
    if (image->width <= 0 || image->height <= 0) return 0;
    return static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
}

// A run of n equal pixels. On hosts whose wchar_t is 32 bits the C library's
// wmemset is a tuned fill of exactly that (as fast as memset); elsewhere a
// plain loop.
void fillPixels(uint32_t *pixels, size_t n, uint32_t color) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t *>(pixels), static_cast<wchar_t>(color), n);
    } else {
        std::fill_n(pixels, n, color);
    }
}

// Whether two clipped rectangles of one buffer may touch the same pixels.
bool overlaps(const IMG *s, const IMG *d, const IMG_CLIP &c) {
    if (s->pixels != d->pixels) return false;
    return c.sx < c.dx + c.w && c.dx < c.sx + c.w && c.sy < c.dy + c.h && c.dy < c.sy + c.h;
}

void keyedRow(const uint32_t *__restrict from, uint32_t *__restrict to, int64_t w) {
    for (int64_t x = 0; x < w; ++x) {
        const uint32_t p = from[x];
        to[x] = p ? p : to[x];
    }
}

bool blitCommon(const IMG *s, IMG *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h,
                bool keyed) {
    if (!usable(s) || !usable(d)) {
        report();
        return false;
    }
    IMG_CLIP c{sx, sy, dx, dy, w, h};
    if (!IMG_clipBlit(s, d, &c)) return true;
    const uint32_t *src = s->pixels;
    uint32_t *dst = d->pixels;
    const int64_t sw = s->width, dw = d->width;
    if (overlaps(s, d, c)) {
        // One buffer, overlapping rectangles: pixel by pixel, top row first
        // and left to right, so earlier writes are seen by later reads.
        for (int64_t row = 0; row < c.h; ++row)
            for (int64_t col = 0; col < c.w; ++col) {
                const uint32_t p = src[(c.sy + row) * sw + c.sx + col];
                if (!keyed || p) dst[(c.dy + row) * dw + c.dx + col] = p;
            }
        return true;
    }
    for (int64_t row = 0; row < c.h; ++row) {
        const uint32_t *from = src + (c.sy + row) * sw + c.sx;
        uint32_t *to = dst + (c.dy + row) * dw + c.dx;
        if (keyed)
            keyedRow(from, to, c.w);
        else
            std::memcpy(to, from, static_cast<size_t>(c.w) * sizeof(uint32_t));
    }
    return true;
}
}  // namespace

bool IMG_clipBlit(const IMG *source, const IMG *destination, IMG_CLIP *clip) {
    const IMG *s = source, *d = destination;
    IMG_CLIP &c = *clip;
    if (c.dx >= d->width || c.dx + c.w < 0 || c.dy >= d->height || c.dy + c.h < 0) return false;
    if (c.sx >= s->width || c.sx + c.w < 0 || c.sy >= s->height || c.sy + c.h < 0) return false;
    if (c.sx < 0) { c.w += c.sx; c.dx -= c.sx; c.sx = 0; }
    if (c.sy < 0) { c.h += c.sy; c.dy -= c.sy; c.sy = 0; }
    if (c.sx + c.w > s->width) c.w = s->width - c.sx;
    if (c.sy + c.h > s->height) c.h = s->height - c.sy;
    if (c.dx < 0) { c.w += c.dx; c.sx -= c.dx; c.dx = 0; }
    if (c.dy < 0) { c.h += c.dy; c.sy -= c.dy; c.dy = 0; }
    if (c.dx + c.w > d->width) c.w = d->width - c.dx;
    if (c.dy + c.h > d->height) c.h = d->height - c.dy;
    return c.w > 0 && c.h > 0;
}

IMG *IMG_new() {
    IMG *image = static_cast<IMG *>(std::calloc(1, sizeof(IMG)));
    if (!image) {
        report();
        return nullptr;
    }
    image->width = 16;
    image->height = 16;
    image->pixels = newPixels(256);
    if (!image->pixels) {
        std::free(image);
        report();
        return nullptr;
    }
    return image;
}

void IMG_delete(IMG **image) {
    if (!image || !*image) {
        report();
        return;
    }
    freePixels((*image)->pixels);
    std::free(*image);
    *image = nullptr;
}

bool IMG_setSize(IMG *image, int32_t width, int32_t height) {
    if (!image || width < 0 || height < 0) {
        report();
        return false;
    }
    freePixels(image->pixels);
    image->pixels = nullptr;
    image->width = width;
    image->height = height;
    // At least one pixel, so an empty image still has a buffer of its own.
    const size_t n = std::max<size_t>(1, static_cast<size_t>(width) * static_cast<size_t>(height));
    image->pixels = newPixels(n);
    if (!image->pixels) {
        report();
        return false;
    }
    return true;
}

bool IMG_clear(IMG *image, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    fillPixels(image->pixels, pixelCount(image), color);
    return true;
}

bool IMG_copy(const IMG *source, IMG *destination) {
    if (!usable(source) || !usable(destination) || source->width != destination->width ||
        source->height != destination->height) {
        report();
        return false;
    }
    if (source->pixels != destination->pixels)
        std::memcpy(destination->pixels, source->pixels, pixelCount(source) * sizeof(uint32_t));
    return true;
}

bool IMG_setPixel(IMG *image, int32_t px, int32_t py, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    if (px < 0 || py < 0 || px >= image->width || py >= image->height) return true;
    image->pixels[static_cast<size_t>(py) * static_cast<size_t>(image->width) + static_cast<size_t>(px)] = color;
    return true;
}

uint32_t IMG_getPixel(const IMG *image, int32_t px, int32_t py) {
    if (!image) {
        report();
        return 0;
    }
    if (!image->pixels || px < 0 || py < 0 || px >= image->width || py >= image->height) return 0;
    return image->pixels[static_cast<size_t>(py) * static_cast<size_t>(image->width) + static_cast<size_t>(px)];
}

bool IMG_blit(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
              int32_t width, int32_t height) {
    return blitCommon(source, destination, srcX, srcY, dstX, dstY, width, height, true);
}

bool IMG_blitOpaque(const IMG *source, IMG *destination, int32_t srcX, int32_t srcY, int32_t dstX,
                    int32_t dstY, int32_t width, int32_t height) {
    return blitCommon(source, destination, srcX, srcY, dstX, dstY, width, height, false);
}

namespace {
// Keyed copy of a run of `length` source pixels (`fromStep` apart) into a run
// of `room` destination pixels (`toStep` apart), shifted on by offset: what
// passes the end of the destination run re-enters at its start, and at most
// `room` source pixels are used.
inline void wrapRun(const uint32_t *from, size_t fromStep, int32_t length, uint32_t *to, size_t toStep, int32_t room,
                    int32_t offset) {
    if (length <= 0 || room <= 0) return;  // nothing to take or nowhere to land
    if (offset < 0 || offset >= room) {   // most offsets are in range: no division for them
        offset %= room;
        if (offset < 0) offset += room;
    }
    // A zero pixel writes back what is there, so the loops run without a
    // branch on the picture (text is mostly holes, and every hole would be
    // a guess): same pixels, in the same order, as skipping it.
    const int32_t n = std::min(length, room - offset);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = from[static_cast<size_t>(i) * fromStep];
        uint32_t *q = to + static_cast<size_t>(offset + i) * toStep;
        *q = p ? p : *q;
    }
    const int32_t m = std::min(length, room);
    for (int32_t i = n; i < m; ++i) {
        const uint32_t p = from[static_cast<size_t>(i) * fromStep];
        uint32_t *q = to + static_cast<size_t>(i - n) * toStep;
        *q = p ? p : *q;
    }
}
}  // namespace

bool IMG_blitRowWrap(const IMG *source, IMG *destination, int32_t srcRow, int32_t dstRow, int32_t offset) {
    if (!usable(source) || !usable(destination) || srcRow < 0 || srcRow >= source->height || dstRow < 0 ||
        dstRow >= destination->height) {
        report();
        return false;
    }
    const int32_t sw = source->width, dw = destination->width;
    wrapRun(source->pixels + static_cast<size_t>(srcRow) * static_cast<size_t>(sw), 1, sw,
            destination->pixels + static_cast<size_t>(dstRow) * static_cast<size_t>(dw), 1, dw, offset);
    return true;
}

bool IMG_blitColumnWrap(const IMG *source, IMG *destination, int32_t srcCol, int32_t dstCol, int32_t offset) {
    if (!usable(source) || !usable(destination) || srcCol < 0 || srcCol >= source->width || dstCol < 0 ||
        dstCol >= destination->width) {
        report();
        return false;
    }
    wrapRun(source->pixels + srcCol, static_cast<size_t>(source->width), source->height, destination->pixels + dstCol,
            static_cast<size_t>(destination->width), destination->height, offset);
    return true;
}

bool IMG_blitColumnsWrap(const IMG *source, IMG *destination, int32_t srcCol, int32_t dstCol, int32_t count,
                         const int32_t *offsets) {
    if (!usable(source) || !usable(destination) || count < 0 || (count > 0 && !offsets) || srcCol < 0 ||
        dstCol < 0 || int64_t{srcCol} + count > source->width || int64_t{dstCol} + count > destination->width) {
        report();
        return false;
    }
    if (source->pixels == destination->pixels) {
        for (int32_t i = 0; i < count; ++i) IMG_blitColumnWrap(source, destination, srcCol + i, dstCol + i, offsets[i]);
        return true;
    }
    // Different images, different columns: no pixel is written twice or read
    // after a write, so the order is free, and row by row it follows memory
    // instead of striding down one column after the other.
    const int32_t room = destination->height;
    const int32_t rows = std::min(source->height, room);
    if (rows <= 0) return true;
    constexpr int32_t kRun = 64;
    int32_t first[kRun];  // each column's destination row for source row 0
    size_t  start[kRun];  // and where source row 0 lands, from the run's first destination pixel
    const size_t sw = static_cast<size_t>(source->width), dw = static_cast<size_t>(destination->width);
    for (int32_t done = 0; done < count; done += kRun) {
        const int32_t n = std::min(kRun, count - done);
        int32_t lowest = room;  // rows before the first that wraps to the top
        for (int32_t i = 0; i < n; ++i) {
            int32_t offset = offsets[done + i];
            if (offset < 0 || offset >= room) {
                offset %= room;
                if (offset < 0) offset += room;
            }
            first[i] = offset;
            start[i] = static_cast<size_t>(offset) * dw + static_cast<size_t>(i);
            lowest = std::min(lowest, room - offset);
        }
        uint32_t *to = destination->pixels + dstCol + done;
        // p where it is not 0, else what is there, as a mask: written as a
        // choice, these loops were compiled to a branch on the picture, which
        // text, mostly holes, keeps mispredicting.
        const int32_t straight = std::min(rows, lowest);
        for (int32_t row = 0; row < straight; ++row) {  // no column has wrapped yet
            const uint32_t *from = source->pixels + static_cast<size_t>(row) * sw + srcCol + done;
            uint32_t *line = to + static_cast<size_t>(row) * dw;
#if FASTPATH_ON
            // Each column of the run walks down a line of its own, too many
            // streams for the hardware to foresee: the lines two rows on are
            // asked for now, one for every four columns (which mostly share one).
            if (row + 2 < straight)
                for (int32_t i = 0; i < n; i += 4) __builtin_prefetch(line + 2 * dw + start[i], 1);
#endif
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t p = from[i];
                uint32_t *q = line + start[i];
                *q = p | (*q & (0u - static_cast<uint32_t>(p == 0)));
            }
        }
        for (int32_t row = straight; row < rows; ++row) {
            const uint32_t *from = source->pixels + static_cast<size_t>(row) * sw + srcCol + done;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t y = first[i] + row < room ? first[i] + row : first[i] + row - room;
                const uint32_t p = from[i];
                uint32_t *q = to + static_cast<size_t>(y) * dw + i;
                *q = p | (*q & (0u - static_cast<uint32_t>(p == 0)));
            }
        }
    }
    return true;
}

bool IMG_and(const IMG *source, IMG *destination) {
    if (!usable(source) || !usable(destination) || pixelCount(destination) < pixelCount(source)) {
        report();
        return false;
    }
    const size_t n = pixelCount(source);
    const uint32_t *from = source->pixels;
    uint32_t *to = destination->pixels;
    if (from == to) return true;  // p & p == p
    for (size_t i = 0; i < n; ++i) to[i] &= from[i];
    return true;
}

bool IMG_addColor(IMG *image, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    RGB888_addColorRow(image->pixels, pixelCount(image), color);
    return true;
}

bool IMG_subColor(IMG *image, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    RGB888_subColorRow(image->pixels, pixelCount(image), color);
    return true;
}

bool IMG_fillRect(IMG *image, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    int64_t x0 = x, y0 = y, w = width, h = height;
    if (x0 + w <= 0 || y0 + h <= 0 || x0 >= image->width || y0 >= image->height) return true;
    if (x0 < 0) { w += x0; x0 = 0; }
    if (y0 < 0) { h += y0; y0 = 0; }
    if (x0 + w > image->width) w = image->width - x0;
    if (y0 + h > image->height) h = image->height - y0;
    if (w <= 0 || h <= 0) return true;
    for (int64_t row = y0; row < y0 + h; ++row)
        fillPixels(image->pixels + row * image->width + x0, static_cast<size_t>(w), color);
    return true;
}

bool IMG_drawLine(IMG *image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    // Every pixel goes through IMG_setPixel, which clips (and reports a
    // missing image); 64 bits keep the extents of any two ends exact.
    int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (usable(image) && x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0 && x1 < image->width && x2 < image->width &&
        y1 < image->height && y2 < image->height) {
        // Both ends inside, so every pixel between them is: the same walk
        // without a clip per pixel, on the pixel's index.
        uint32_t *pixels = image->pixels;
        int64_t at = int64_t{y1} * image->width + x1;
        const int64_t stepX = sx, stepY = int64_t{sy} * image->width;
        const int64_t major = adx > ady ? stepX : stepY, minor = adx > ady ? stepY : stepX;
        const int64_t along = adx > ady ? adx : ady, across = adx > ady ? ady : adx;
        int64_t err = along >> 1;
        for (int64_t i = 0; i <= along; ++i) {
            pixels[at] = color;
            at += major;
            err -= across;
            if (err <= 0) {
                err += along;
                at += minor;
            }
        }
        return true;
    }
    int64_t x = x1, y = y1;  // never leave the range between the two ends
    const auto plot = [&] { IMG_setPixel(image, static_cast<int32_t>(x), static_cast<int32_t>(y), color); };
    if (adx > ady) {
        int64_t err = adx >> 1;
        for (int64_t i = 0; i <= adx; ++i) {
            plot();
            x += sx;
            err -= ady;
            if (err <= 0) {
                err += adx;
                y += sy;
            }
        }
    } else {
        int64_t err = ady >> 1;
        for (int64_t i = 0; i <= ady; ++i) {
            plot();
            y += sy;
            err -= adx;
            if (err <= 0) {
                err += ady;
                x += sx;
            }
        }
    }
    return usable(image);
}

bool IMG_drawHLine(IMG *image, int32_t y, int32_t x1, int32_t x2, uint32_t color) {
    if (!usable(image)) {
        report();
        return false;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y < 0 || y >= image->height) return true;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, image->width - 1);
    if (x1 > x2) return true;
    fillPixels(image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->width) + x1,
               static_cast<size_t>(x2 - x1 + 1), color);
    return true;
}

// ---- PNM decoding ----

namespace {
constexpr int32_t kMaxSide = 16384;

bool isSeparator(uint8_t c) { return c <= 0x20 || c >= 0x7F; }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

struct PnmReader {
    const uint8_t *data;
    size_t length;  // SIZE_MAX for a buffer trusted to hold what its header announces
    size_t pos;

    bool atEnd() const { return pos >= length; }

    // A run of at most `digits` decimal digits (0 when there are none);
    // saturates far above any accepted size so that a long run cannot overflow.
    int32_t number(int32_t digits = INT32_MAX) {
        int32_t value = 0;
        for (; digits > 0 && !atEnd() && isDigit(data[pos]); --digits) {
            value = value > 99999999 ? 999999999 : value * 10 + (data[pos] - '0');
            ++pos;
        }
        return value;
    }

    // Skips non-digits; false when the data ends first.
    bool toDigit() {
        while (!atEnd() && !isDigit(data[pos])) ++pos;
        return !atEnd();
    }

    // A sample has no more digits than the announced maximum, so the last one
    // ends without looking at the byte behind it: a buffer without a length
    // is read no further than its header announces.
    bool sample(uint32_t &value, int32_t digits) {
        if (!toDigit()) return false;
        const int32_t v = number(digits);
        value = static_cast<uint32_t>(v > 255 ? 255 : v);
        return true;
    }
};

struct PnmHeader {
    int32_t type, width, height;
    int32_t sampleDigits;  // decimal digits of the maximum sample value, at least 1
};

bool readHeader(PnmReader &in, PnmHeader &header) {
    bool haveMagic = false, haveWidth = false, haveHeight = false, haveMax = false;
    int32_t values[3] = {0, 0, 0};
    bool *flags[3] = {&haveWidth, &haveHeight, &haveMax};
    while (!(haveMagic && haveWidth && haveHeight && haveMax)) {
        while (!in.atEnd() && isSeparator(in.data[in.pos])) ++in.pos;
        if (in.atEnd()) return false;
        const uint8_t c = in.data[in.pos];
        if (c == 'P' && !haveMagic) {
            if (in.pos + 1 >= in.length) return false;
            const uint8_t type = in.data[in.pos + 1];
            if (type < '1' || type > '6') return false;
            header.type = type - '0';
            haveMagic = true;
            if (header.type == 1 || header.type == 4) haveMax = true;  // bitmaps have no maximum
            in.pos += 2;
        } else if (c == '#') {
            while (!in.atEnd() && in.data[in.pos] != '\n') ++in.pos;
            if (in.atEnd()) return false;
            ++in.pos;
        } else {
            const size_t start = in.pos;
            const int32_t value = in.number();
            bool stored = false;
            for (int k = 0; k < 3 && !stored; ++k)
                if (!*flags[k]) {
                    values[k] = value;
                    *flags[k] = stored = true;
                }
            // A stray byte that neither fills a field nor starts a number
            // would otherwise be looked at for ever.
            if (!stored && in.pos == start) ++in.pos;
        }
    }
    if (in.atEnd()) return false;
    ++in.pos;  // the one byte behind the last header token
    header.width = values[0];
    header.height = values[1];
    header.sampleDigits = 1;
    for (int32_t max = values[2]; max >= 10; max /= 10) ++header.sampleDigits;
    if (header.type == 4 && header.width <= kMaxSide) header.width = (header.width + 7) / 8 * 8;
    return header.width > 0 && header.height > 0 && header.width <= kMaxSide && header.height <= kMaxSide;
}

// The fewest data bytes each encoding can hold n pixels in.
size_t minimumData(const PnmHeader &h) {
    const size_t n = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    switch (h.type) {
        case 1: return n;              // adjacent digits
        // Numbers need a separator between them, unless one digit is all a sample may have.
        case 2: return h.sampleDigits == 1 ? n : 2 * n - 1;
        case 3: return h.sampleDigits == 1 ? 3 * n : 6 * n - 1;
        case 4: return n / 8;          // width is already a multiple of 8
        case 5: return n;
        default: return 3 * n;
    }
}

bool decodePixels(PnmReader &in, const PnmHeader &h, uint32_t *out) {
    const size_t n = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    const uint8_t *d = in.data + in.pos;  // fixed-size formats: the length was checked
    switch (h.type) {
        case 1:
            for (size_t i = 0; i < n; ++i) {
                if (!in.toDigit()) return false;
                out[i] = in.data[in.pos++] == '0' ? 0u : 0xFFFFFFu;
            }
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) {
                uint32_t v;
                if (!in.sample(v, h.sampleDigits)) return false;
                out[i] = v * 0x010101u;
            }
            return true;
        case 3:
            for (size_t i = 0; i < n; ++i) {
                uint32_t r, g, b;
                if (!in.sample(r, h.sampleDigits) || !in.sample(g, h.sampleDigits) || !in.sample(b, h.sampleDigits))
                    return false;
                out[i] = (r << 16) | (g << 8) | b;
            }
            return true;
        case 4:
            for (size_t i = 0; i < n / 8; ++i)
                for (int bit = 0; bit < 8; ++bit) out[i * 8 + bit] = ((d[i] >> (7 - bit)) & 1) ? 0xFFFFFFu : 0u;
            return true;
        case 5:
            for (size_t i = 0; i < n; ++i) out[i] = d[i] * 0x010101u;
            return true;
        default:
            for (size_t i = 0; i < n; ++i)
                out[i] = (uint32_t{d[3 * i]} << 16) | (uint32_t{d[3 * i + 1]} << 8) | d[3 * i + 2];
            return true;
    }
}

IMG *decode(const uint8_t *data, size_t length) {
    if (!data) {
        report();
        return nullptr;
    }
    PnmReader in{data, length, 0};
    PnmHeader header{};
    if (!readHeader(in, header) || in.length - in.pos < minimumData(header)) {
        report();
        return nullptr;
    }
    IMG *image = IMG_new();
    if (!image) return nullptr;
    if (!IMG_setSize(image, header.width, header.height) || !decodePixels(in, header, image->pixels)) {
        IMG_delete(&image);
        report();
        return nullptr;
    }
    return image;
}
}  // namespace

IMG *IMG_decodePNM(const uint8_t *data, size_t length) { return decode(data, length); }

IMG *IMG_parsePNM(const uint8_t *data) { return decode(data, SIZE_MAX); }
