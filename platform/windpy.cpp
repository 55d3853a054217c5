// windpy.cpp -- the one window, fitted and centred, and the 24-bit present.
#include "platform/windpy.h"

#include "core/fastpath.h"
#include "image/img.h"
#include "platform/host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#if FASTPATH_X86
#include <immintrin.h>
#endif

bool    WINDPY_hasWindow = false;
WINDPY *WINDPY_current = nullptr;

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("WINDPY error\n", stdout); }

constexpr char kTitle[] = "PLOVDEMO";

uint8_t *buffer = nullptr;  // width*height*3 bytes of the last setSize

// The plain walk, also the whole row where no byte shuffle is known.
void convertPlain(const uint32_t *__restrict from, int32_t count, uint8_t *__restrict to) {
    for (int32_t x = 0; x < count; ++x, ++from, to += 3) {
        uint32_t p = *from;
        to[0] = static_cast<uint8_t>(p);
        to[1] = static_cast<uint8_t>(p >> 8);
        to[2] = static_cast<uint8_t>(p >> 16);
    }
}

#if FASTPATH_X86
// Eight pixels at a time: a byte shuffle packs each 128-bit half's four
// pixels into its low twelve bytes, a dword permutation joins the halves into
// 24 bytes, and a 32-byte store writes them (and 8 bytes more, which the next
// store or the plain walk overwrites). So that no store passes the row, the
// last 3 to 10 pixels of a row go the plain way. With `clear`, the eight
// pixels are set to the fill colour right after they are read.
template <bool clear>
__attribute__((target("avx2"))) void convertRowAvx2(uint32_t *__restrict from, int32_t width, uint8_t *__restrict to,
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
    convertPlain(from, width - x, to);
    if (clear) std::fill(from, from + (width - x), fill);
}

bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

void convertRow(const uint32_t *__restrict from, int32_t width, uint8_t *__restrict to) {
#if FASTPATH_X86
    if (hasAvx2()) { convertRowAvx2<false>(const_cast<uint32_t *>(from), width, to, 0); return; }
#endif
    convertPlain(from, width, to);
}

bool presentable(const WINDPY *display, const IMG *image) {
    return display && display == WINDPY_current && image && image->pixels && buffer &&
           image->width == display->width && image->height == display->height;
}
}  // namespace

void WINDPY_convert(const uint32_t *pixels, int32_t width, int32_t height, uint8_t *bits) {
    if (!pixels || !bits || width <= 0 || height <= 0) return;
    size_t row = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y)
        convertRow(pixels + static_cast<size_t>(y) * width, width, bits + (height - 1 - y) * row);
}

WINDPY *WINDPY_new() {
    WINDPY_hasWindow = false;
    WINDPY *display = new (std::nothrow) WINDPY{};
    if (!display) { report(); return nullptr; }
    WINDPY_current = display;
    WINDPY_setSize(display, WINDPY_clientSize, WINDPY_clientSize);
    return display;
}

void WINDPY_delete(WINDPY **display) {
    if (!display || !*display || *display != WINDPY_current) { report(); return; }
    WINDPY_hasWindow = false;
    WINDPY_current = nullptr;
    delete[] buffer;
    buffer = nullptr;
    delete *display;
    *display = nullptr;
}

void WINDPY_setSize(WINDPY *display, int32_t width, int32_t height) {
    if (!display || display != WINDPY_current || width < 0 || height < 0) { report(); return; }
    display->width = width;
    display->height = height;
    // The buffer is only ever the stored size: a failure below leaves none, so
    // a present of the new size cannot write past an older, smaller buffer.
    delete[] buffer;
    buffer = nullptr;
    if (!WINDPY_hasWindow) {
        if (!HOST_createWindow(kTitle, 0, 0, width, height)) { report(); return; }
        WINDPY_hasWindow = true;
    }
    HOST_RECT outer{}, client{};
    if (!HOST_windowRect(&outer) || !HOST_clientRect(&client)) { report(); return; }
    int32_t extraWidth = (outer.right - outer.left) - client.right;
    int32_t extraHeight = (outer.bottom - outer.top) - client.bottom;
    int32_t outerWidth = width + extraWidth;
    int32_t outerHeight = height + extraHeight;
    int32_t screenWidth = 0, screenHeight = 0;
    HOST_screenSize(&screenWidth, &screenHeight);
    HOST_moveWindow((screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, outerWidth, outerHeight);
    HOST_showWindow();
    buffer = new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 3]();
    if (!buffer) report();
}

void WINDPY_present(WINDPY *display, const IMG *image) {
    if (!presentable(display, image)) {
        report();
        return;
    }
    WINDPY_convert(image->pixels, image->width, image->height, buffer);
    HOST_blitBitmap(buffer, display->width, display->height);
}

void WINDPY_presentAndClear(WINDPY *display, IMG *image, uint32_t color) {
#if FASTPATH_X86
    if (hasAvx2() && presentable(display, image)) {
        // The screen is read once for both: converting it and clearing it
        // were two passes over 256 KiB, the clear's when the rows had left the
        // nearest caches.
        const size_t row = static_cast<size_t>(image->width) * 3;
        for (int32_t y = 0; y < image->height; ++y)
            convertRowAvx2<true>(image->pixels + static_cast<size_t>(y) * image->width, image->width,
                                 buffer + (image->height - 1 - y) * row, color);
        HOST_blitBitmap(buffer, display->width, display->height);
        return;
    }
#endif
    WINDPY_present(display, image);
    IMG_clear(image, color);
}
