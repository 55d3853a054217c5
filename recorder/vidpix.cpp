// vidpix.cpp -- the recorder's bitmap turned into encoder pictures.
#include "recorder/vidpix.h"

#include <cstddef>
#include <cstring>

namespace {

// BT.709 limited-range Y, Cb, Cr in 16.16 fixed point, rounded.
uint8_t lumaOf(int32_t r, int32_t g, int32_t b) {
    // The weights add up to 219/255 of 65536, so black gives 16 and white 235; adding 32768 rounds
    // to nearest before the shift.
    return static_cast<uint8_t>((11966 * r + 40254 * g + 4064 * b + (16 << 16) + 32768) >> 16);
}
uint8_t blueOf(int32_t r, int32_t g, int32_t b) {
    // The weights sum to zero, so any grey gives 128. Pure blue gives 240 and yellow 16, so the
    // sum stays positive and fits a byte.
    return static_cast<uint8_t>((-6596 * r - 22189 * g + 28785 * b + (128 << 16) + 32768) >> 16);
}
uint8_t redOf(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((28785 * r - 26145 * g - 2640 * b + (128 << 16) + 32768) >> 16);
}

// Each byte of `row` repeated `scale` times.
void widen(uint8_t *out, const uint8_t *row, int32_t count, int32_t scale) {
    switch (scale) {
    case 1: std::memcpy(out, row, static_cast<size_t>(count)); return;
    case 2:
        // The multiplication copies the byte into both halves, 0x3C becoming 0x3C3C, so byte order
        // doesn't matter. memcpy allows an unaligned destination.
        for (int32_t x = 0; x < count; ++x) { const uint16_t v = static_cast<uint16_t>(row[x] * 0x0101u); std::memcpy(out + 2 * x, &v, 2); }
        return;
    case 4:
        for (int32_t x = 0; x < count; ++x) { const uint32_t v = row[x] * 0x01010101u; std::memcpy(out + 4 * x, &v, 4); }
        return;
    case 8:
        for (int32_t x = 0; x < count; ++x) { const uint64_t v = row[x] * 0x0101010101010101ull; std::memcpy(out + 8 * x, &v, 8); }
        return;
    default:
        for (int32_t x = 0; x < count; ++x)
            for (int32_t k = 0; k < scale; ++k) out[x * scale + k] = row[x];
    }
}

}  // namespace

void VIDPIX_toRgb(const uint8_t *bits, int32_t width, int32_t height, int32_t scale, const VIDPIX_PLANES &out) {
    const int32_t outWidth = width * scale;
    for (int32_t y = 0; y < height; ++y) {
        // Output row 0 reads the last source row. Source rows are packed without padding: 5 pixels
        // take exactly 15 bytes.
        const uint8_t *source = bits + static_cast<size_t>(height - 1 - y) * width * 3;
        uint8_t *first = out.data[0] + static_cast<ptrdiff_t>(y) * scale * out.stride[0];
        uint32_t *words = reinterpret_cast<uint32_t *>(first);
        for (int32_t x = 0; x < width; ++x) {
            // Source bytes 0x10, 0x20, 0x30 (blue, green, red) become the word 0x00302010.
            const uint32_t pixel = static_cast<uint32_t>(source[x * 3 + 2]) << 16 |
                                   static_cast<uint32_t>(source[x * 3 + 1]) << 8 | source[x * 3 + 0];
            for (int32_t k = 0; k < scale; ++k) words[x * scale + k] = pixel;
        }
        // The first output row of each block is copied to the other scale - 1 rows, by pixel bytes
        // only, because the stride may be larger.
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * out.stride[0], first, static_cast<size_t>(outWidth) * 4);
    }
}

void VIDPIX_toYuv(const uint8_t *bits, int32_t width, int32_t height, int32_t scale, uint8_t *work,
                  const VIDPIX_PLANES &out) {
    const size_t plane = static_cast<size_t>(width) * height;
    // The three planes lie back to back in `work` with no row padding, unlike the output, whose
    // rows follow its strides.
    uint8_t *Y = work, *U = Y + plane, *V = U + plane;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *source = bits + static_cast<size_t>(height - 1 - y) * width * 3;
        const size_t at = static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t b = source[x * 3], g = source[x * 3 + 1], r = source[x * 3 + 2];
            Y[at + x] = lumaOf(r, g, b);
            U[at + x] = blueOf(r, g, b);
            V[at + x] = redOf(r, g, b);
        }
    }
    const int32_t outWidth = width * scale, outHeight = height * scale;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *first = out.data[0] + static_cast<ptrdiff_t>(y) * scale * out.stride[0];
        widen(first, Y + static_cast<size_t>(y) * width, width, scale);
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * out.stride[0], first, static_cast<size_t>(outWidth));
    }
    // With an even scale each 2 x 2 group of output pixels lies inside one source pixel, so no
    // averaging is needed. At scale 4 a source pixel becomes 2 x 2 chroma samples.
    if (scale % 2 == 0) {
        const int32_t half = scale / 2;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t p = 1; p <= 2; ++p) {
                uint8_t *first = out.data[p] + static_cast<ptrdiff_t>(y) * half * out.stride[p];
                widen(first, (p == 1 ? U : V) + static_cast<size_t>(y) * width, width, half);
                for (int32_t copy = 1; copy < half; ++copy)
                    std::memcpy(first + copy * out.stride[p], first, static_cast<size_t>(outWidth / 2));
            }
        return;
    }
    // Odd sizes round up: 5 output columns need 3 chroma columns, the last covering a single
    // column.
    const int32_t chromaWidth = (outWidth + 1) / 2, chromaHeight = (outHeight + 1) / 2;
    for (int32_t cy = 0; cy < chromaHeight; ++cy) {
        // Finds the source rows under output rows 2 * cy and 2 * cy + 1. At scale 3, cy = 1 covers
        // output rows 2 and 3, hence source rows 0 and 1. Past the bottom edge the last row is
        // used twice, which keeps the index inside the plane.
        const int32_t y0 = 2 * cy / scale, y1 = (2 * cy + 1 < outHeight ? 2 * cy + 1 : 2 * cy) / scale;
        uint8_t *u = out.data[1] + static_cast<ptrdiff_t>(cy) * out.stride[1];
        uint8_t *v = out.data[2] + static_cast<ptrdiff_t>(cy) * out.stride[2];
        for (int32_t cx = 0; cx < chromaWidth; ++cx) {
            const int32_t x0 = 2 * cx / scale, x1 = (2 * cx + 1 < outWidth ? 2 * cx + 1 : 2 * cx) / scale;
            const size_t a = static_cast<size_t>(y0) * width, c = static_cast<size_t>(y1) * width;
            // The four samples may repeat a source pixel, which weights it by the output pixels it
            // covers. Adding 2 rounds: 100, 100, 101, 101 gives 404 >> 2 = 101.
            u[cx] = static_cast<uint8_t>((U[a + x0] + U[a + x1] + U[c + x0] + U[c + x1] + 2) >> 2);
            v[cx] = static_cast<uint8_t>((V[a + x0] + V[a + x1] + V[c + x0] + V[c + x1] + 2) >> 2);
        }
    }
}
