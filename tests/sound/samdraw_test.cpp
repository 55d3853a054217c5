#include "sound/samdraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/sample.h"
#include "image/img.h"
#include "sound/sam.h"
#include "tests/support/image.h"

namespace {

constexpr uint32_t kBack = 0x000080, kWave = 0xFFFFFF, kMark = 0xF00000;

// A view over a 256 x 256 image and an array of `count` zero items.
struct View : testing::Test {
    Image image{256, 256};
    SAM *sam = nullptr;
    SAMPLE *a = nullptr;
    SAMDRAW *view = nullptr;
    void SetUp() override {
        sam = SAM_new();
        a = SAMPLE_new();
        view = SAMDRAW_new();
        view->sam = sam;
        view->image = image;
        view->backgroundColour = kBack;
        view->waveColour = kWave;
        view->markColour = kMark;
        SAM_setSample(sam, a);
    }
    void TearDown() override {
        SAMDRAW_delete(&view);
        SAMPLE_delete(&a);
        SAM_delete(&sam);
    }
    void resize(int32_t count) {
        SAMPLE_setCount(a, count);
        SAMPLE_clear(a);
        view->first = 0;
        view->last = count - 1;
    }
    uint32_t at(int32_t x, int32_t y) const { return IMG_getPixel(image, x, y); }
    // Columns whose line reaches the bottom row: those showing a full-scale item.
    std::vector<int32_t> fullColumns() const {
        std::vector<int32_t> out;
        for (int32_t x = 0; x < image->width; x++) {
            if (at(x, 255) == kWave) out.push_back(x);
        }
        return out;
    }
};

TEST(SamdrawRecords, Defaults) {
    SAMDRAW *view = SAMDRAW_new();
    EXPECT_EQ(view->sam, nullptr);
    EXPECT_EQ(view->image, nullptr);
    EXPECT_EQ(view->backgroundColour, 0x808080u);
    EXPECT_EQ(view->waveColour, 0xFFFFFFu);
    EXPECT_EQ(view->markColour, 0x000000u);
    EXPECT_EQ(view->first, 0);
    EXPECT_EQ(view->last, 0);
    EXPECT_TRUE(SAMDRAW_equals(view, view));
    EXPECT_FALSE(SAMDRAW_equals(view, nullptr));
    EXPECT_EQ(SAMDRAW_clone(view), nullptr);
    SAMDRAW_delete(&view);
    EXPECT_EQ(view, nullptr);

    SAM *sam = SAM_new();
    EXPECT_EQ(sam->sample, nullptr);
    SAMPLE *a = SAMPLE_new();
    EXPECT_FALSE(SAM_setSample(sam, nullptr));
    EXPECT_EQ(sam->sample, nullptr);
    EXPECT_FALSE(SAM_setSample(nullptr, a));
    EXPECT_TRUE(SAM_setSample(sam, a));
    EXPECT_EQ(sam->sample, a);
    SAM_delete(&sam);
    EXPECT_EQ(sam, nullptr);
    SAMPLE_delete(&a);
}

TEST_F(View, ColumnStepping) {
    struct Case { int32_t count, item; std::vector<int32_t> columns; };
    const Case kCases[] = {
        {22050, 86, {1}},       // 22050 / 256 = 86 items per column, fraction dropped
        {22050, 21930, {255}},  // the last column shows item 255 * 86
        {22050, 21931, {}},     // between two columns' items
        {22050, 22049, {}},     // past the last column: never drawn
        {11025, 43, {1}},       // 43 items per column
        {11025, 10965, {255}},
        {100, 0, {0, 1, 2}},    // step 25600 / 65536: two or three columns per item
        {100, 1, {3, 4, 5}},
        {100, 2, {6, 7}},
        {256, 37, {37}},        // one item per column
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " item " << c.item);
        resize(c.count);
        a->items[c.item] = 32767;
        SAMDRAW_drawWave(view);
        EXPECT_EQ(fullColumns(), c.columns);
    }
}

TEST_F(View, LinesGrowFromTheMiddleRow) {
    resize(256);
    a->items[10] = 32767;   // down to the bottom row
    a->items[20] = -32768;  // up to the top row
    a->items[30] = 16384;   // half way down: 128 + 64
    SAMDRAW_drawWave(view);
    for (int32_t y = 0; y < 256; y++) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(10, y), y >= 128 ? kWave : kBack);
        EXPECT_EQ(at(20, y), y <= 128 ? kWave : kBack);
        EXPECT_EQ(at(30, y), y >= 128 && y <= 192 ? kWave : kBack);
        EXPECT_EQ(at(40, y), y == 128 ? kWave : kBack);  // a zero item: one pixel
    }
}

TEST_F(View, RangeIsClampedAndSwapped) {
    struct Case { int32_t first, last, wantFirst, wantLast; };
    constexpr Case kCases[] = {
        {-5, 1000, 0, 99},  // clamped into the array
        {50, 10, 10, 50},   // reversed: swapped, not left empty
        {150, 40, 40, 150}, // the swap follows the clamp: items past the array read as 0
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        resize(100);
        for (int32_t i = 0; i < 100; i++) a->items[i] = i == c.wantFirst ? 32767 : 0;
        view->first = c.first;
        view->last = c.last;
        SAMDRAW_drawWave(view);
        EXPECT_EQ(view->first, c.wantFirst);
        EXPECT_EQ(view->last, c.wantLast);
        ASSERT_FALSE(fullColumns().empty());
        EXPECT_EQ(fullColumns()[0], 0);  // drawing starts at the range's first item
    }
    // The range ends the drawing: 11 items at 2.56 columns each cover 29 columns.
    resize(100);
    view->first = 0;
    view->last = 10;
    SAMDRAW_drawWave(view);
    EXPECT_EQ(at(28, 128), kWave);
    EXPECT_EQ(at(29, 128), kBack);
}

TEST_F(View, AllZeroArrayDrawsTheMiddleRowAndMarksColumnZero) {
    resize(22050);
    SAMDRAW_drawWave(view);
    SAMDRAW_drawPeaks(view);
    for (int32_t x = 0; x < 256; x++) {
        ASSERT_EQ(at(x, 128), x == 0 ? kMark : kWave) << x;
        ASSERT_EQ(at(x, 127), kBack) << x;
        ASSERT_EQ(at(x, 129), kBack) << x;
    }
}

TEST_F(View, PeaksUseTheWholeArrayScale) {
    resize(44100);
    a->items[30000] = 32767;   // column 30000 * 256 / 44100 = 174
    a->items[30001] = 32767;   // an equal maximum later: not marked
    a->items[100] = -32768;    // column 0
    view->first = 20000;       // the marks ignore the drawn range
    view->last = 40000;
    IMG_clear(image, kBack);
    SAMDRAW_drawPeaks(view);
    for (int32_t y = 0; y < 256; y++) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(174, y), y >= 128 ? kMark : kBack);
        EXPECT_EQ(at(0, y), y <= 128 ? kMark : kBack);
        EXPECT_EQ(at(175, y), kBack);
    }
}

TEST_F(View, SmoothedShowsTheMeanOfEachColumnsItems) {
    resize(512);  // two items per column
    for (int32_t i = 0; i < 512; i += 2) {
        a->items[i] = 32767;
        a->items[i + 1] = i < 256 ? -32767 : 32767;
    }
    SAMDRAW_drawWaveSmoothed(view);
    EXPECT_EQ(at(10, 255), kBack);   // mean 0: the middle row only
    EXPECT_EQ(at(10, 128), kWave);
    EXPECT_EQ(at(200, 255), kWave);  // mean 32767
    SAMDRAW_drawWave(view);
    EXPECT_EQ(at(10, 255), kWave);   // the plain wave shows the first item
}

TEST_F(View, MissingPartsDrawNothingOrOnlyTheBackground) {
    resize(256);
    a->items[5] = 32767;
    view->sam->sample = nullptr;
    SAMDRAW_drawWave(view);  // cleared, then refused
    for (int32_t x = 0; x < 256; x++) ASSERT_EQ(at(x, 128), kBack);
    SAMDRAW_drawPeaks(view);
    EXPECT_EQ(at(0, 128), kBack);
    view->sam->sample = a;
    view->image = nullptr;
    SAMDRAW_drawWave(view);
    SAMDRAW_drawPeaks(view);
    SAMDRAW_drawWave(nullptr);
    SAMDRAW_drawPeaks(nullptr);
    // An image without columns must not divide by zero.
    IMG empty{};
    view->image = &empty;
    SAMDRAW_drawWave(view);
    SAMDRAW_drawWaveSmoothed(view);
    SAMDRAW_drawPeaks(view);
    view->image = image;
    // An empty array: no extremes to mark.
    resize(0);
    IMG_clear(image, kBack);
    SAMDRAW_drawPeaks(view);
    EXPECT_EQ(at(0, 128), kBack);
}

}  // namespace
