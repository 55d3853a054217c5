// bitmap.cpp -- the conversions of the frame handoff: each has a plain walk,
// the reference, and where it pays an x86 path picked at run time or a
// WebAssembly SIMD path for the web page.
#include "platform/bitmap.h"

#include "core/fastpath.h"
#include "platform/host.h"

#include <algorithm>
#include <cstring>

#if FASTPATH_X86
#include <immintrin.h>
#endif
#if FASTPATH_WASM
#include <wasm_simd128.h>
#endif

namespace {

// One row, 0x00RRGGBB in, blue, green, red out: the plain walk, also the end
// of a row that the wide stores leave.
void packPlain(const uint32_t *__restrict from, int32_t count, uint8_t *__restrict to) {
    for (int32_t x = 0; x < count; ++x, ++from, to += 3) {
        uint32_t p = *from;
        to[0] = static_cast<uint8_t>(p);
        to[1] = static_cast<uint8_t>(p >> 8);
        to[2] = static_cast<uint8_t>(p >> 16);
    }
}

// One row, blue, green, red in, 0x00RRGGBB out.
void spreadPlain(const uint8_t *__restrict from, int32_t count, uint32_t *__restrict to) {
    for (int32_t x = 0; x < count; ++x, from += 3)
        to[x] = uint32_t{from[0]} | uint32_t{from[1]} << 8 | uint32_t{from[2]} << 16;
}

#if FASTPATH_X86
// Eight pixels at a time: a byte shuffle packs each 128-bit half's four
// pixels into its low twelve bytes, a dword permutation joins the halves into
// 24 bytes, and a 32-byte store writes them (and 8 bytes more, which the next
// store or the plain walk overwrites). So that no store passes the row, the
// last 3 to 10 pixels of a row go the plain way. With `clear`, the eight
// pixels are set to the fill colour right after they are read.
template <bool clear>
__attribute__((target("avx2"))) void packAvx2(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to,
                                               uint32_t fill) {
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i fills = _mm256_set1_epi32(static_cast<int32_t>(fill));
    int32_t x = 0;
    for (; x + 11 <= width; x += 8, from += 8, to += 24) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eight, order), join);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), packed);
        if (clear) _mm256_storeu_si256(reinterpret_cast<__m256i *>(from), fills);
    }
    packPlain(from, width - x, to);
    if (clear) std::fill(from, from + (width - x), fill);
}

// One byte shuffle spreads the twelve bytes of four pixels over sixteen. Its
// load takes 16 bytes, so the shuffles stop short of the row's end and the
// last pixels go the plain way. Four at a time keep more loads in flight; on
// the machine measured that beat a 256-bit shuffle of eight as well.
__attribute__((target("ssse3"))) inline void spreadFour(const uint8_t *from, uint32_t *to, __m128i spread) {
    const __m128i twelve = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_shuffle_epi8(twelve, spread));
}

__attribute__((target("ssse3"))) void spreadShuffle(const uint8_t *__restrict from, int32_t count,
                                                     uint32_t *__restrict to) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int32_t x = 0;
    for (; x + 18 <= count; x += 16) {
        spreadFour(from + 3 * x, to + x, spread);
        spreadFour(from + 3 * x + 12, to + x + 4, spread);
        spreadFour(from + 3 * x + 24, to + x + 8, spread);
        spreadFour(from + 3 * x + 36, to + x + 12, spread);
    }
    for (; x + 6 <= count; x += 4) spreadFour(from + 3 * x, to + x, spread);
    spreadPlain(from + 3 * x, count - x, to + x);
}
#endif

#if FASTPATH_WASM
// Four pixels at a time: one byte shuffle with constant indices (a single
// native shuffle in the engines) packs their twelve bytes, and a 16-byte store
// writes them and 4 bytes more, which the next store or the plain walk
// overwrites. So that no store passes the row, the last 2 to 5 pixels go the
// plain way. The compiler's own vectorising of the plain walk builds the
// bytes one lane at a time, slower than the scalar walk: hence this path.
template <bool clear>
void packWasm(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to, uint32_t fill) {
    const v128_t fills = wasm_i32x4_splat(static_cast<int32_t>(fill));
    int32_t x = 0;
    for (; x + 6 <= width; x += 4, from += 4, to += 12) {
        const v128_t four = wasm_v128_load(from);
        wasm_v128_store(to, wasm_i8x16_shuffle(four, four, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0));
        if (clear) wasm_v128_store(from, fills);
    }
    packPlain(from, width - x, to);
    if (clear) std::fill(from, from + (width - x), fill);
}
#endif

// A row packed, and cleared after when asked. The screen is read once for
// both: converting it and clearing it were two passes over 256 KiB, the
// clear's when the rows had left the nearest caches.
void packRow(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to, bool clear, uint32_t fill) {
#if FASTPATH_X86
    if (FASTPATH_hasAvx2()) {
        if (clear) packAvx2<true>(from, width, to, fill);
        else packAvx2<false>(from, width, to, fill);
        return;
    }
#endif
#if FASTPATH_WASM
    if (clear) packWasm<true>(from, width, to, fill);
    else packWasm<false>(from, width, to, fill);
    return;
#endif
    packPlain(from, width, to);
    if (clear) std::fill(from, from + width, fill);
}

void spreadRow(const uint8_t *__restrict from, int32_t count, uint32_t *__restrict to) {
#if FASTPATH_X86
    if (FASTPATH_hasSsse3()) { spreadShuffle(from, count, to); return; }
#endif
    spreadPlain(from, count, to);
}

// The texture's row is the screen's without the top byte: a masked copy, which
// the compiler vectorises by itself, and the clear in the same loop. The two
// loops keep the loop without a clear free of the stores it would not make.
FASTPATH_CLONES void maskRow(uint32_t *__restrict from, int32_t width, uint32_t *__restrict to) {
    for (int32_t x = 0; x < width; ++x) to[x] = from[x] & 0xFFFFFFu;
}

FASTPATH_CLONES void maskAndClearRow(uint32_t *__restrict from, int32_t width, uint32_t *__restrict to,
                                     uint32_t fill) {
    for (int32_t x = 0; x < width; ++x) {
        to[x] = from[x] & 0xFFFFFFu;
        from[x] = fill;
    }
}

// The canvas's bytes in memory order, which the compiler vectorises by itself,
// and the clear in the same loop; one instance of each, as above.
template <bool clear>
void canvasRow(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to, uint32_t fill) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = from[x];
        to[4 * x + 0] = static_cast<uint8_t>(p >> 16);
        to[4 * x + 1] = static_cast<uint8_t>(p >> 8);
        to[4 * x + 2] = static_cast<uint8_t>(p);
        to[4 * x + 3] = 255;
        if (clear) from[x] = fill;
    }
}

#if FASTPATH_WASM
// Four pixels a shuffle: blue, green, red, top byte become red, green, blue,
// and the top byte 255 by an or.
template <bool clear>
void canvasWasm(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to, uint32_t fill) {
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    const v128_t fills = wasm_i32x4_splat(static_cast<int32_t>(fill));
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, from += 4, to += 16) {
        const v128_t four = wasm_v128_load(from);
        const v128_t swapped = wasm_i8x16_shuffle(four, four, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to, wasm_v128_or(swapped, opaque));
        if (clear) wasm_v128_store(from, fills);
    }
    canvasRow<clear>(from, width - x, to, fill);
}
#endif

bool takeable(const HOST_FRAME *frame) { return frame && frame->pixels && frame->width > 0 && frame->height > 0; }

bool pitchFits(int32_t width, int32_t pitch) { return pitch % 4 == 0 && pitch / 4 >= width; }

}  // namespace

void BITMAP_fromPixels(const uint32_t *pixels, int32_t width, int32_t height, uint8_t *bits) {
    if (!pixels || !bits || width <= 0 || height <= 0) return;
    // Nothing is cleared, so nothing is written through the pointer.
    const HOST_FRAME frame{const_cast<uint32_t *>(pixels), width, height, false, 0};
    BITMAP_takeBitmap(&frame, bits);
}

void BITMAP_toPixels(const uint8_t *bits, int32_t width, int32_t height, uint32_t *pixels, int32_t pitch) {
    if (!bits || !pixels || width <= 0 || height <= 0 || !pitchFits(width, pitch)) return;
    for (int32_t y = 0; y < height; ++y)
        spreadRow(BITMAP_row(bits, width, height, y), width, pixels + static_cast<size_t>(y) * (pitch / 4));
}

bool BITMAP_takeBitmap(const HOST_FRAME *frame, uint8_t *bits) {
    if (!takeable(frame) || !bits) return false;
    const int32_t width = frame->width, height = frame->height;
    for (int32_t y = 0; y < height; ++y)
        packRow(frame->pixels + static_cast<size_t>(y) * width, width, BITMAP_row(bits, width, height, y),
                frame->clear, frame->color);
    return true;
}

bool BITMAP_takeTexture(const HOST_FRAME *frame, uint32_t *pixels, int32_t pitch) {
    if (!takeable(frame) || !pixels || !pitchFits(frame->width, pitch)) return false;
    const int32_t width = frame->width;
    for (int32_t y = 0; y < frame->height; ++y) {
        uint32_t *from = frame->pixels + static_cast<size_t>(y) * width;
        uint32_t *to = pixels + static_cast<size_t>(y) * (pitch / 4);
        if (frame->clear) maskAndClearRow(from, width, to, frame->color);
        else maskRow(from, width, to);
    }
    return true;
}

bool BITMAP_takeCanvas(const HOST_FRAME *frame, uint8_t *rgba) {
    if (!takeable(frame) || !rgba) return false;
    const int32_t width = frame->width;
    for (int32_t y = 0; y < frame->height; ++y) {
        uint32_t *from = frame->pixels + static_cast<size_t>(y) * width;
        uint8_t *to = rgba + static_cast<size_t>(y) * width * 4;
#if FASTPATH_WASM
        if (frame->clear) canvasWasm<true>(from, width, to, frame->color);
        else canvasWasm<false>(from, width, to, 0);
#else
        if (frame->clear) canvasRow<true>(from, width, to, frame->color);
        else canvasRow<false>(from, width, to, 0);
#endif
    }
    return true;
}

bool BITMAP_shrink(const uint32_t *pixels, int32_t width, int32_t height, int32_t pitch, int32_t shrink,
                   uint32_t *to, int32_t toPitch) {
    if (!pixels || !to || width <= 0 || height <= 0 || shrink <= 0 || shrink > width || shrink > height ||
        pitch < width * 4 || pitch % 4 != 0 || toPitch < width / shrink * 4 || toPitch % 4 != 0)
        return false;
    const int32_t outW = width / shrink, outH = height / shrink;
    const uint32_t count = static_cast<uint32_t>(shrink) * static_cast<uint32_t>(shrink), half = count / 2;
    for (int32_t y = 0; y < outH; ++y) {
        uint32_t *out = to + static_cast<size_t>(y) * static_cast<size_t>(toPitch / 4);
        for (int32_t x = 0; x < outW; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            for (int32_t dy = 0; dy < shrink; ++dy) {
                const uint32_t *row = pixels + static_cast<size_t>(y * shrink + dy) * static_cast<size_t>(pitch / 4) +
                                      static_cast<size_t>(x) * static_cast<size_t>(shrink);
                for (int32_t dx = 0; dx < shrink; ++dx) {
                    r += row[dx] >> 16 & 0xFFu;
                    g += row[dx] >> 8 & 0xFFu;
                    b += row[dx] & 0xFFu;
                }
            }
            out[x] = (r + half) / count << 16 | (g + half) / count << 8 | (b + half) / count;
        }
    }
    return true;
}

bool BITMAP_enlarge(const uint32_t *pixels, int32_t width, int32_t height, int32_t pitch, int32_t scale,
                    uint32_t *to, int32_t toPitch) {
    if (!pixels || !to || width <= 0 || height <= 0 || scale <= 0 || pitch < width * 4 || pitch % 4 != 0 ||
        toPitch / 4 < static_cast<int64_t>(width) * scale || toPitch % 4 != 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * 4;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t *__restrict from = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch / 4);
        uint32_t *__restrict first = to + static_cast<size_t>(y) * static_cast<size_t>(scale) *
                                              static_cast<size_t>(toPitch / 4);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t k = 0; k < scale; ++k) first[x * scale + k] = from[x];
        // The block's other rows are the first one again.
        for (int32_t k = 1; k < scale; ++k)
            std::memcpy(first + static_cast<size_t>(k) * static_cast<size_t>(toPitch / 4), first, rowBytes);
    }
    return true;
}
