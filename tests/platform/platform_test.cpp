// Window, display, keyboard, pointer and cursor on the headless host, whose
// screen is 1280x1024 with a 4-pixel sizing frame and a 20-pixel caption.
#include "image/img.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"
#include "platform/winptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/image.h"

namespace {

class Platform : public testing::Test {
protected:
    void SetUp() override {
        HEADLESS_reset();
        HEADLESS_keepLastFrame(true);
        WINKBD_pendingKey = 0;
    }
    void TearDown() override {
        if (pointer) WINPTR_delete(&pointer);
        if (keyboard) WINKBD_delete(&keyboard);
        if (WINDPY_current) {
            WINDPY *current = WINDPY_current;
            WINDPY_delete(&current);
        }
        IMG_delete(&screen);
    }
    void open() {
        display = WINDPY_new();
        ASSERT_NE(display, nullptr);
        keyboard = WINKBD_new();
        ASSERT_NE(keyboard, nullptr);
        screen = IMG_new();
        ASSERT_TRUE(IMG_setSize(screen, 256, 256));
    }
    // One frame's tail as the show runs it: present, poll, pump.
    int32_t frame() {
        WINDPY_present(display, screen);
        int32_t character = WINKBD_poll(keyboard);
        WINMAIN_pumpMessage();
        keyboard->keyBuffer[0] = 0;
        return character;
    }
    WINDPY *display = nullptr;
    WINKBD *keyboard = nullptr;
    WINPTR *pointer = nullptr;
    IMG    *screen = nullptr;
};

HOST_RECT outerRect() {
    HOST_RECT r{};
    EXPECT_TRUE(HOST_windowRect(&r));
    return r;
}

HOST_RECT clientRect() {
    HOST_RECT r{};
    EXPECT_TRUE(HOST_clientRect(&r));
    return r;
}

// Outer frame is 8 wider and 28 taller than the client area.
struct CentreCase { int32_t width, height, wantX, wantY; };
constexpr CentreCase kCentre[] = {
    {256, 256, 508, 370},  // (1280 - 264) / 2, (1024 - 284) / 2
    {255, 257, 508, 369},  // odd differences: the spare pixel goes right and down
    {  0,   0, 636, 498},
    {1400, 1100, -64, -52},  // larger than the screen
    {1401, 1101, -64, -52},  // -129 / 2 and -105 / 2 truncate towards zero, not down
};

TEST_F(Platform, SetSizeFitsClientAreaAndCentresOuterFrame) {
    open();
    for (const auto &c : kCentre) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        WINDPY_setSize(display, c.width, c.height);
        HOST_RECT client = clientRect(), outer = outerRect();
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        EXPECT_EQ(outer.left, c.wantX);
        EXPECT_EQ(outer.top, c.wantY);
        int32_t spareRight = 1280 - outer.right;
        EXPECT_TRUE(spareRight == outer.left || spareRight == outer.left + 1 || c.width > 1280);
    }
}

TEST_F(Platform, SizeMessageSnapsBackToTheCentredSquare) {
    open();
    HOST_moveWindow(10, 20, 500, 300);  // as a drag of the border would leave it
    HOST_MESSAGE size{HOST_MSG_SIZE, 0};
    WINMAIN_windowProc(&size);
    HOST_RECT client = clientRect(), outer = outerRect();
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(client.bottom, 256);
    EXPECT_EQ(outer.left, 508);
    EXPECT_EQ(outer.top, 370);
}

TEST_F(Platform, SetSizeAndDeleteAcceptOnlyTheCurrentRecord) {
    open();
    WINDPY other{256, 256};
    WINDPY_setSize(&other, 100, 100);
    EXPECT_EQ(clientRect().right, 256);
    WINDPY *stranger = &other;
    WINDPY_delete(&stranger);
    EXPECT_EQ(stranger, &other);
    WINDPY_setSize(display, -1, 10);
    EXPECT_EQ(display->width, 256);
    EXPECT_EQ(clientRect().right, 256);
}

TEST_F(Platform, PresentWritesBlueGreenRedBottomRowFirst) {
    open();
    IMG_setPixel(screen, 0, 0, 0x00123456u);
    IMG_setPixel(screen, 255, 255, 0xFFABCDEFu);  // the top byte is dropped
    WINDPY_present(display, screen);
    int32_t width = 0, height = 0;
    const uint8_t *bits = HEADLESS_lastFrame(&width, &height);
    ASSERT_NE(bits, nullptr);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 256);
    const uint8_t *topLeft = bits + 255 * 768;  // the image's top row is the bitmap's last
    EXPECT_EQ(topLeft[0], 0x56);
    EXPECT_EQ(topLeft[1], 0x34);
    EXPECT_EQ(topLeft[2], 0x12);
    const uint8_t *bottomRight = bits + 255 * 3;
    EXPECT_EQ(bottomRight[0], 0xEF);
    EXPECT_EQ(bottomRight[1], 0xCD);
    EXPECT_EQ(bottomRight[2], 0xAB);
    EXPECT_EQ(bits[3], 0);
}

// The copy is made only while it is asked for, and it is a copy: the
// display's bitmap, rewritten by the next present, does not change it.
TEST_F(Platform, LastFrameIsACopyKeptOnlyWhileAsked) {
    open();
    HEADLESS_keepLastFrame(false);
    WINDPY_present(display, screen);
    EXPECT_EQ(HEADLESS_lastFrame(nullptr, nullptr), nullptr);
    HEADLESS_keepLastFrame(true);
    IMG_setPixel(screen, 0, 255, 0x00010203u);
    WINDPY_present(display, screen);
    const uint8_t *kept = HEADLESS_lastFrame(nullptr, nullptr);
    ASSERT_NE(kept, nullptr);
    HEADLESS_keepLastFrame(false);
    IMG_setPixel(screen, 0, 255, 0x00FFFFFFu);
    WINDPY_present(display, screen);
    EXPECT_EQ(HEADLESS_lastFrame(nullptr, nullptr), kept);
    EXPECT_EQ(kept[0], 0x03);
    EXPECT_EQ(kept[2], 0x01);
}

TEST_F(Platform, ConversionMatchesThePlainWalkForEveryWidth) {
    std::mt19937 random(7);
    for (int32_t width : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 23, 24, 31, 32, 33, 255, 256}) {
        for (int32_t height : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
            for (uint32_t &p : pixels) p = random();
            std::vector<uint8_t> want(static_cast<size_t>(width * height * 3));
            // Write position starts at the last row, advances by 3, and moves
            // back 6 * width after each row.
            int32_t at = (height - 1) * width * 3;
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x, at += 3) {
                    uint32_t p = pixels[static_cast<size_t>(y * width + x)];
                    want[at] = p & 0xFF;
                    want[at + 1] = (p >> 8) & 0xFF;
                    want[at + 2] = (p >> 16) & 0xFF;
                }
                at -= 6 * width;
            }
            std::vector<uint8_t> got(want.size(), 0xEE);
            WINDPY_convert(pixels.data(), width, height, got.data());
            EXPECT_EQ(got, want);
        }
    }
}

// Presenting and clearing in one pass shows the same bitmap and leaves the
// same image as a present followed by a clear, and a refused present (an image
// of another size) still clears.
TEST_F(Platform, PresentAndClearIsAPresentThenAClear) {
    open();
    std::mt19937 random(3);
    for (uint32_t color : {0x000000u, 0xFFFFFFu, 0x123456u}) {
        SCOPED_TRACE(color);
        for (int32_t i = 0; i < 256 * 256; ++i) screen->pixels[i] = random() & 0xFFFFFF;
        Image copy(256, 256);
        std::copy(screen->pixels, screen->pixels + 256 * 256, copy->pixels);
        WINDPY_present(display, copy);
        IMG_clear(copy, color);
        int32_t w = 0, h = 0;
        const uint8_t *shown = HEADLESS_lastFrame(&w, &h);
        const std::vector<uint8_t> want(shown, shown + 256 * 256 * 3);
        WINDPY_presentAndClear(display, screen, color);
        shown = HEADLESS_lastFrame(&w, &h);
        EXPECT_EQ(std::vector<uint8_t>(shown, shown + 256 * 256 * 3), want);
        EXPECT_TRUE(samePixels(screen, copy));
    }
    Image odd(7, 5, 0xABCDEF);
    const int32_t frames = HEADLESS_frames();
    WINDPY_presentAndClear(display, odd, 0x010203);
    EXPECT_EQ(HEADLESS_frames(), frames);
    EXPECT_EQ(odd.at(6, 4), 0x010203u);
    EXPECT_EQ(odd.at(0, 0), 0x010203u);
}

TEST_F(Platform, FailedWindowCreationLeavesNoBufferToPresentInto) {
    open();
    WINDPY_present(display, screen);
    ASSERT_EQ(HEADLESS_frames(), 1);
    // A second display whose window cannot be made, then asked for a larger
    // size: the first display's 256x256 buffer must not take a 512x512 frame.
    HEADLESS_refuseWindow(true);
    WINDPY *first = display;
    display = WINDPY_new();
    ASSERT_NE(display, nullptr);
    WINDPY_present(display, screen);
    WINDPY_setSize(display, 512, 512);
    Image large(512, 512);
    ASSERT_NE(large, nullptr);
    WINDPY_present(display, large);
    EXPECT_EQ(HEADLESS_frames(), 1);
    delete first;  // no longer the current record, so WINDPY_delete refuses it
}

TEST_F(Platform, PresentRefusesAnImageOfAnotherSize) {
    open();
    Image small(256, 255);
    ASSERT_NE(small, nullptr);
    WINDPY_present(display, small);
    WINDPY_present(display, nullptr);
    WINDPY_present(nullptr, screen);
    EXPECT_EQ(HEADLESS_frames(), 0);
    WINDPY_present(display, screen);
    EXPECT_EQ(HEADLESS_frames(), 1);
}

TEST_F(Platform, KeyIsActedOnInTheFrameAfterThePumpDeliveredIt) {
    open();
    HEADLESS_addKey(2, 'B');  // queued by the second present, pumped in the second frame
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(frame());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 'B', 0}));
}

TEST_F(Platform, LaterOfTwoPressesBeforeOnePollWins) {
    open();
    HEADLESS_addKey(0, HOST_KEY_OTHER);  // Shift, then A: Shift+A
    HEADLESS_addKey(0, 'A');
    WINMAIN_pumpMessage();
    WINMAIN_pumpMessage();
    EXPECT_EQ(WINKBD_poll(keyboard), 'A');
    HEADLESS_addKey(0, 'A');
    HEADLESS_addKey(0, 'B');
    WINMAIN_pumpMessage();
    WINMAIN_pumpMessage();
    EXPECT_EQ(WINKBD_poll(keyboard), 'B');
    EXPECT_EQ(WINKBD_poll(keyboard), 0);
    EXPECT_EQ(keyboard->keyBuffer[0], 'B');  // an empty poll leaves the buffer alone
}

struct KeyCase { uint32_t virtualKey; int32_t want; };
constexpr KeyCase kKeys[] = {
    {'A', 'A'}, {'Z', 'Z'}, {'0', '0'}, {'9', '9'},
    {HOST_KEY_SPACE, 32}, {HOST_KEY_ESCAPE, 27},
    {HOST_KEY_OTHER, 0},  // a function key
    {0x10, 0},            // Shift alone
    {0x141, 'A'},         // only the low 8 bits are kept
    {0xC1, 0},            // 128..255 reach the mapping negative
};

TEST_F(Platform, PollTranslatesTheLowByteOfTheVirtualKey) {
    open();
    for (const auto &c : kKeys) {
        SCOPED_TRACE(testing::Message() << "virtual key " << c.virtualKey);
        HOST_MESSAGE down{HOST_MSG_KEYDOWN, c.virtualKey};
        WINMAIN_windowProc(&down);
        EXPECT_EQ(WINKBD_poll(keyboard), c.want);
        EXPECT_EQ(keyboard->keyBuffer[0], c.want);
        EXPECT_EQ(WINKBD_pendingKey, 0);
    }
}

TEST_F(Platform, KeyboardRecordIsOnePerProcessUntilDeleted) {
    WINKBD *first = WINKBD_new();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WINKBD_new(), first);
    WINKBD_delete(&first);
    EXPECT_EQ(first, nullptr);
    WINKBD_delete(&first);  // nothing to free: refused
    EXPECT_EQ(WINKBD_poll(nullptr), 0);
    keyboard = WINKBD_new();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->keyBuffer[0], 0);
}

TEST_F(Platform, PumpHandlesAtMostOneMessageAndNeverWaits) {
    open();
    EXPECT_EQ(WINMAIN_pumpMessage(), 0);
    HEADLESS_addKey(0, 'A');
    HEADLESS_addKey(0, 'B');
    WINMAIN_pumpMessage();
    EXPECT_EQ(WINKBD_pendingKey, 'A');
}

TEST_F(Platform, ClosingTheWindowEndsTheProcessWithStatusZero) {
    EXPECT_EXIT(
        {
            open();
            HEADLESS_addClose(1);
            frame();  // the close arrives with the first present and is pumped at once
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Platform, PointerNeedsTheWindowAndHidesTheCursor) {
    EXPECT_EQ(WINPTR_new(), nullptr);
    EXPECT_EQ(MOUSE_new(), nullptr);
    open();
    pointer = WINPTR_new();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(HOST_showCursor(false), -2);  // WINPTR_new hid it once
    HOST_showCursor(true);
    MOUSE *mouse = MOUSE_new();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->pointer, nullptr);
    MOUSE_delete(&mouse);
    EXPECT_EQ(mouse, nullptr);
}

// Client area's top-left is at (508 + 4, 370 + 4 + 20) on the screen.
struct PointerCase { int32_t screenX, screenY, windowX, windowY; };
constexpr PointerCase kPointer[] = {
    {512, 394, 0, 0},
    {767, 649, 255, 255},
    {0, 0, -512, -394},
    {INT32_MIN, INT32_MIN, INT32_MAX - 511, INT32_MAX - 393},  // wraps like a 32-bit register
    {INT32_MAX, INT32_MAX, INT32_MAX - 512, INT32_MAX - 394},
};

TEST_F(Platform, PointerReadsWindowCoordinates) {
    open();
    pointer = WINPTR_new();
    ASSERT_NE(pointer, nullptr);
    for (const auto &c : kPointer) {
        SCOPED_TRACE(testing::Message() << c.screenX << "," << c.screenY);
        HEADLESS_addPointer(0, c.screenX, c.screenY);
        WINPTR_read(pointer);
        EXPECT_EQ(pointer->screenX, c.screenX);
        EXPECT_EQ(pointer->screenY, c.screenY);
        EXPECT_EQ(pointer->windowX, c.windowX);
        EXPECT_EQ(pointer->windowY, c.windowY);
    }
}

TEST_F(Platform, PointerScriptTakesEffectAtItsFrame) {
    open();
    pointer = WINPTR_new();
    HEADLESS_addPointer(1, 600, 500);
    WINPTR_read(pointer);
    EXPECT_EQ(pointer->screenX, 0);
    frame();
    WINPTR_read(pointer);
    EXPECT_EQ(pointer->screenX, 600);
    EXPECT_EQ(pointer->windowX, 600 - 512);
}

// A 3x2 picture with a black (transparent) pixel; the target is 0x111111.
struct CursorCase { int32_t windowX, windowY; std::vector<uint32_t> row0, row1; };

TEST_F(Platform, CursorIsDrawnKeyedAndClippedAtThePointer) {
    open();
    pointer = WINPTR_new();
    const CursorCase cases[] = {
        {0, 0, {0xA, 0x111111, 0xC, 0x111111}, {0xD, 0xE, 0xF, 0x111111}},  // hot spot at (0, 0)
        {-1, 0, {0x111111, 0xC, 0x111111, 0x111111}, {0xE, 0xF, 0x111111, 0x111111}},
        {-3, -2, {0x111111, 0x111111, 0x111111, 0x111111}, {0x111111, 0x111111, 0x111111, 0x111111}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowX << "," << c.windowY);
        MOUSE *mouse = MOUSE_new();
        ASSERT_NE(mouse, nullptr);
        mouse->pointer = pointer;
        mouse->picture = IMG_new();
        IMG_setSize(mouse->picture, 3, 2);
        const uint32_t picture[] = {0xA, 0, 0xC, 0xD, 0xE, 0xF};
        for (int i = 0; i < 6; ++i) mouse->picture->pixels[i] = picture[i];
        mouse->target = screen;
        IMG_clear(screen, 0x111111);
        HEADLESS_addPointer(0, 512 + c.windowX, 394 + c.windowY);
        WINPTR_read(pointer);
        MOUSE_update(mouse);
        EXPECT_EQ(mouse->windowX, c.windowX);
        EXPECT_EQ(mouse->screenY, 394 + c.windowY);
        MOUSE_draw(mouse);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(IMG_getPixel(screen, x, 0), c.row0[x]) << x;
            EXPECT_EQ(IMG_getPixel(screen, x, 1), c.row1[x]) << x;
        }
        MOUSE_delete(&mouse);
    }
}

}  // namespace
