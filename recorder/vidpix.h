// vidpix.h -- the recorder's bitmap (24-bit bottom-up rows, blue first) as an
// encoder's picture at the output size, every source pixel a scale x scale
// block: 0x00RRGGBB words for the lossless kind, BT.709 limited-range
// yuv420p for the shared ones.
#pragma once
#include <cstdint>

struct VIDPIX_PLANES {
    uint8_t *data[3];    // Y, U, V (only data[0] for RGB words)
    int32_t  stride[3];  // bytes from one row to the next
};

// width x height source pixels into (width*scale) x (height*scale) words.
void VIDPIX_toRgb(const uint8_t *bits, int32_t width, int32_t height, int32_t scale, const VIDPIX_PLANES &out);
// The same as yuv420p. Colours are converted once per source pixel into
// `work` (3 * width * height bytes); a chroma sample is the mean of the four
// output pixels it covers, which is the pixel's own chroma whenever the scale
// is even.
void VIDPIX_toYuv(const uint8_t *bits, int32_t width, int32_t height, int32_t scale, uint8_t *work,
                  const VIDPIX_PLANES &out);
