// rgb888.cpp -- packed colour arithmetic, one channel at a time so no carry or
// borrow crosses into a neighbour channel.
#include "image/rgb888.h"

#include <cstdio>

namespace {
[[maybe_unused]] constexpr bool kReport = false;  // diagnostics switch; nothing here can fail
[[maybe_unused]] void report() {
    if (kReport) std::fputs("RGB888 error\n", stdout);
}

constexpr uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }
}  // namespace

uint32_t RGB888_average(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= ((channel(a, shift) + channel(b, shift)) >> 1) << shift;
    return result;
}

uint32_t RGB888_mix(uint32_t a, uint32_t b, int32_t t) {
    // Unsigned 32-bit products: the red term may reach 0xFF000000, and the
    // masked result is the same as with any wider arithmetic.
    const uint32_t wa = static_cast<uint32_t>(256 - t), wb = static_cast<uint32_t>(t);
    const uint32_t red = (((a & 0xFF0000u) * wa + (b & 0xFF0000u) * wb) >> 8) & 0xFF0000u;
    const uint32_t green = (((a & 0xFF00u) * wa + (b & 0xFF00u) * wb) >> 8) & 0xFF00u;
    const uint32_t blue = (((a & 0xFFu) * wa + (b & 0xFFu) * wb) >> 8) & 0xFFu;
    return red | green | blue;
}

uint32_t RGB888_brighten(uint32_t color, int32_t level) {
    return RGB888_add(color, (static_cast<uint32_t>(level) & 0xFFu) * 0x010101u);
}

uint32_t RGB888_darken(uint32_t color, int32_t level) {
    return RGB888_sub(color, (static_cast<uint32_t>(level) & 0xFFu) * 0x010101u);
}

uint32_t RGB888_shade(uint32_t color, int32_t level) {
    // The negation is taken in unsigned arithmetic; only its low byte is used.
    if (level < 0) return RGB888_darken(color, static_cast<int32_t>(0u - static_cast<uint32_t>(level)));
    return RGB888_brighten(color, level);
}

uint32_t RGB888_make(int32_t red, int32_t green, int32_t blue) {
    return ((static_cast<uint32_t>(red) & 0xFFu) << 16) | ((static_cast<uint32_t>(green) & 0xFFu) << 8) |
           (static_cast<uint32_t>(blue) & 0xFFu);
}

uint8_t *RGB888_toBytes(uint32_t color, uint8_t *bytes) {
    if (!bytes) return bytes;
    bytes[0] = static_cast<uint8_t>(channel(color, 16));
    bytes[1] = static_cast<uint8_t>(channel(color, 8));
    bytes[2] = static_cast<uint8_t>(channel(color, 0));
    return bytes;
}

uint32_t RGB888_toBGR(uint32_t color) {
    return ((color >> 16) & 0xFFu) | (color & 0xFF00u) | ((color << 16) & 0xFF0000u);
}

uint32_t RGB888_fromBGR(uint32_t color) { return RGB888_toBGR(color); }
