// The small icons: the font's P at each size of a desktop's menus, in whole
// black and white pixels, so nothing blurs.
#include <gtest/gtest.h>

#include <cstdint>

#include "assets/assets.h"
#include "demo/icon.h"
#include "image/img.h"

namespace {

TEST(Icon, SmallIconsAreTheFontsPAtEachSize) {
    IMG *font = IMG_decodePNM(ASSETS_font, static_cast<size_t>(ASSETS_fontSize));
    ASSERT_NE(font, nullptr);
    for (int32_t side : {16, 24, 32, 48}) {
        SCOPED_TRACE(side);
        IMG *icon = ICON_newSmall(side);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->width, side);
        ASSERT_EQ(icon->height, side);
        int32_t white = 0;
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                const uint32_t p = IMG_getPixel(icon, x, y);
                ASSERT_TRUE(p == 0 || p == 0xFFFFFFu) << x << "," << y;
                white += p != 0;
                // Nearest scaling of the 16x16 cell of 'P' (row 5, column 0 of the font).
                const bool set = IMG_getPixel(font, x * 16 / side, 80 + y * 16 / side) != 0;
                ASSERT_EQ(p != 0, set) << x << "," << y;
            }
        }
        EXPECT_GT(white, side * side / 5);  // a mark, not a speck
        IMG_delete(&icon);
    }
    EXPECT_EQ(ICON_newSmall(7), nullptr);
    EXPECT_EQ(ICON_newSmall(129), nullptr);
    IMG_delete(&font);
}

}  // namespace
