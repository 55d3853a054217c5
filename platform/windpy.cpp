// windpy.cpp -- the one window, fitted and centred, and the 24-bit present.
#include "platform/windpy.h"

#include "core/fastpath.h"
#include "image/img.h"
#include "platform/host.h"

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
// One byte shuffle turns four pixels into twelve bytes. Sixteen pixels at a
// time make 48 bytes, joined into three whole 16-byte stores; then four at a
// time, each 16-byte store running 4 bytes past its pixels, so the last
// pixels of a row go the plain way.
__attribute__((target("ssse3"))) inline __m128i shuffledFour(const uint32_t *four) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(four)), order);
}

__attribute__((target("ssse3"))) void convertRowShuffle(const uint32_t *__restrict from, int32_t width,
                                                         uint8_t *__restrict to) {
    auto store = [](uint8_t *at, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i *>(at), bytes); };
    int32_t x = 0;
    for (; x + 16 <= width; x += 16, from += 16, to += 48) {
        const __m128i a = shuffledFour(from), b = shuffledFour(from + 4);
        const __m128i c = shuffledFour(from + 8), d = shuffledFour(from + 12);
        store(to, _mm_or_si128(a, _mm_slli_si128(b, 12)));                        // a0..11 b0..3
        store(to + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));  // b4..11 c0..7
        store(to + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));  // c8..11 d0..11
    }
    for (; x + 8 <= width; x += 4, from += 4, to += 12) store(to, shuffledFour(from));
    convertPlain(from, width - x, to);
}

bool hasShuffle() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
#endif

void convertRow(const uint32_t *__restrict from, int32_t width, uint8_t *__restrict to) {
#if FASTPATH_X86
    if (hasShuffle()) { convertRowShuffle(from, width, to); return; }
#endif
    convertPlain(from, width, to);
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
    if (!display || display != WINDPY_current || !image || !image->pixels || !buffer ||
        image->width != display->width || image->height != display->height) {
        report();
        return;
    }
    WINDPY_convert(image->pixels, image->width, image->height, buffer);
    HOST_blitBitmap(buffer, display->width, display->height);
}
