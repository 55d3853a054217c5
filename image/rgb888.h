// rgb888.h -- pure functions on packed colours 0x00RRGGBB. A channel is
// (colour >> 16, 8 or 0) & 0xFF, so a top byte in an argument is ignored, and
// every result has a top byte of 0. Nothing here can fail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/fastpath.h"

// Per channel min(a + b, 255), in one 32-bit word: the low seven bits of
// each channel are added where no carry can leave the channel, the top bits
// are added without carry, and a channel whose carry would leave it becomes
// 0xFF. Inline and free of branches, so that loops calling it vectorise.
inline uint32_t RGB888_add(uint32_t a, uint32_t b) {
    constexpr uint32_t kLow = 0x7F7F7Fu, kTop = 0x808080u;
    const uint32_t low = (a & kLow) + (b & kLow);              // bit 7 of a channel: carry into its top bit
    const uint32_t over = ((a & b) | ((a | b) & low)) & kTop;  // top bit of a channel: carry out of it
    const uint32_t sum = low ^ ((a ^ b) & kTop);
    return sum | ((over << 1) - (over >> 7));                  // 0x80 -> 0xFF per overflowing channel
}

// Per channel max(a - b, 0); inline for the same reason.
inline uint32_t RGB888_sub(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFFu, y = (b >> shift) & 0xFFu;
        result |= (x > y ? x - y : 0) << shift;
    }
    return result;
}

// Four pixels seen as 16 bytes (GCC and Clang vector extension), for loops
// that work a row a block at a time: the byte-wise rules below are the
// per-channel rules above, a few vector instructions for four pixels.
typedef uint8_t RGB888_BLOCK __attribute__((vector_size(16)));
constexpr size_t RGB888_blockPixels = sizeof(RGB888_BLOCK) / sizeof(uint32_t);

// Four copies of the colour with its top byte cleared. Built through memory,
// so every byte sits where a loaded pixel's byte would on any byte order.
inline RGB888_BLOCK RGB888_spread(uint32_t color) {
    const uint32_t c = color & 0xFFFFFFu;
    const uint32_t four[RGB888_blockPixels] = {c, c, c, c};
    RGB888_BLOCK block;
    std::memcpy(&block, four, sizeof block);
    return block;
}

// Four pixels from memory, top bytes cleared.
inline RGB888_BLOCK RGB888_loadBlock(const uint32_t *pixels) {
    RGB888_BLOCK block;
    std::memcpy(&block, pixels, sizeof block);
    return block & RGB888_spread(0xFFFFFFu);
}

inline void RGB888_storeBlock(uint32_t *pixels, RGB888_BLOCK block) { std::memcpy(pixels, &block, sizeof block); }

// Byte-wise min(a + b, 255) and max(a - b, 0): min(a, 255 - b) + b and
// max(a, b) - b never leave 8 bits, and top bytes of 0 stay 0.
inline RGB888_BLOCK RGB888_addBlock(RGB888_BLOCK a, RGB888_BLOCK b) {
    const RGB888_BLOCK room = ~b;
    return (a < room ? a : room) + b;
}
inline RGB888_BLOCK RGB888_subBlock(RGB888_BLOCK a, RGB888_BLOCK b) { return (a > b ? a : b) - b; }

// Row kernels: n pixels, each by the per-pixel rule. The fast path takes whole
// blocks through the block rules and the pixels after the last whole block one
// at a time; its plain twin (the PLOVDEMO_PLAIN build) takes every pixel one
// at a time.

// to[i] = RGB888_add(a[i], b[i]). `to` may be `a` or `b` itself, but must not
// overlap them otherwise.
inline void RGB888_addRow(uint32_t *to, const uint32_t *a, const uint32_t *b, size_t n) {
    size_t i = 0;
    if constexpr (FASTPATH_ON)
        for (; i + RGB888_blockPixels <= n; i += RGB888_blockPixels)
            RGB888_storeBlock(to + i, RGB888_addBlock(RGB888_loadBlock(a + i), RGB888_loadBlock(b + i)));
    for (; i < n; ++i) to[i] = RGB888_add(a[i], b[i]);
}

// to[i] = RGB888_add(to[i], color).
inline void RGB888_addColorRow(uint32_t *to, size_t n, uint32_t color) {
    const RGB888_BLOCK c = RGB888_spread(color);
    size_t i = 0;
    if constexpr (FASTPATH_ON)
        for (; i + RGB888_blockPixels <= n; i += RGB888_blockPixels)
            RGB888_storeBlock(to + i, RGB888_addBlock(RGB888_loadBlock(to + i), c));
    for (; i < n; ++i) to[i] = RGB888_add(to[i], color);
}

// to[i] = RGB888_sub(to[i], color).
inline void RGB888_subColorRow(uint32_t *to, size_t n, uint32_t color) {
    const RGB888_BLOCK c = RGB888_spread(color);
    size_t i = 0;
    if constexpr (FASTPATH_ON)
        for (; i + RGB888_blockPixels <= n; i += RGB888_blockPixels)
            RGB888_storeBlock(to + i, RGB888_subBlock(RGB888_loadBlock(to + i), c));
    for (; i < n; ++i) to[i] = RGB888_sub(to[i], color);
}

uint32_t RGB888_average(uint32_t a, uint32_t b);         // per channel (a + b) >> 1
uint32_t RGB888_mix(uint32_t a, uint32_t b, int32_t t);  // (a * (256 - t) + b * t) >> 8, t in 0..256
uint32_t RGB888_brighten(uint32_t color, int32_t level); // add (level & 0xFF) to each channel
uint32_t RGB888_darken(uint32_t color, int32_t level);   // subtract (level & 0xFF) from each channel
uint32_t RGB888_shade(uint32_t color, int32_t level);    // darken by -level when negative, else brighten
uint32_t RGB888_make(int32_t red, int32_t green, int32_t blue);  // each masked to 8 bits
uint8_t *RGB888_toBytes(uint32_t color, uint8_t *bytes); // red, green, blue; returns bytes
uint32_t RGB888_toBGR(uint32_t color);                   // red and blue exchanged
uint32_t RGB888_fromBGR(uint32_t color);                 // the same exchange, other direction
