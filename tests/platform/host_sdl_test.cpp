// The SDL backend's present conversion, without a window: it must undo the
// display's 24-bit conversion exactly, for every width the byte shuffles split
// differently, and touch nothing past a row's pixels.
#include "platform/host_sdl.h"
#include "platform/windpy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(SdlHost, ConversionUndoesThePresentsForEveryWidth) {
    std::mt19937 random(11);
    // Widths around the 4- and 8-pixel steps and their plain ends.
    for (int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 255, 256}) {
        for (int32_t height : {1, 2, 5}) {
            for (int32_t padding : {0, 12}) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << " padding " << padding);
                std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
                for (uint32_t &p : pixels) p = random();
                // Exact size: the sanitizers see a load past the last row.
                std::vector<uint8_t> bits(static_cast<size_t>(width * height * 3));
                WINDPY_convert(pixels.data(), width, height, bits.data());

                const int32_t pitch = width * 4 + padding;
                std::vector<uint32_t> got(static_cast<size_t>(pitch / 4 * height), 0xEEEEEEEEu);
                SDLHOST_convert(bits.data(), width, height, reinterpret_cast<uint8_t *>(got.data()), pitch);
                for (int32_t y = 0; y < height; ++y) {
                    for (int32_t x = 0; x < pitch / 4; ++x) {
                        const uint32_t want = x < width ? pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu
                                                        : 0xEEEEEEEEu;
                        ASSERT_EQ(got[static_cast<size_t>(y * (pitch / 4) + x)], want) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(SdlHost, ConversionRefusesBadArguments) {
    std::vector<uint8_t> bits(4 * 2 * 3, 0x55);
    std::vector<uint32_t> pixels(16, 0xEEEEEEEEu);
    uint8_t *out = reinterpret_cast<uint8_t *>(pixels.data());
    struct Case { const uint8_t *bits; uint8_t *out; int32_t width, height, pitch; const char *why; };
    const Case cases[] = {
        {nullptr, out, 4, 2, 16, "no bitmap"},
        {bits.data(), nullptr, 4, 2, 16, "no pixels"},
        {bits.data(), out, 0, 2, 16, "no width"},
        {bits.data(), out, 4, -1, 16, "negative height"},
        {bits.data(), out, 4, 2, 12, "pitch shorter than a row"},
        {bits.data(), out, 4, 2, 18, "pitch not a multiple of 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SDLHOST_convert(c.bits, c.width, c.height, c.out, c.pitch);
        EXPECT_EQ(pixels, std::vector<uint32_t>(16, 0xEEEEEEEEu));
    }
}

}  // namespace
