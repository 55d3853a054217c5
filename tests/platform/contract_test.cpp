// The backend contract: what the show relies on from every host backend,
// checked through the display, pointer and keyboard modules the show calls,
// against whichever backend and driver (contract.h) this program links.
#include "image/img.h"
#include "platform/host.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"
#include "platform/winptr.h"
#include "tests/platform/contract.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class Contract : public testing::Test {
protected:
    void SetUp() override {
        driver = CONTRACT_driver();
        driver->reset();
        WINKBD_pendingKey = 0;
        display = WINDPY_new();
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(WINDPY_hasWindow) << driver->name;
        keyboard = WINKBD_new();
        ASSERT_NE(keyboard, nullptr);
        screen = IMG_new();
        ASSERT_TRUE(IMG_setSize(screen, WINDPY_clientSize, WINDPY_clientSize));
    }
    void TearDown() override {
        if (pointer) WINPTR_delete(&pointer);
        if (keyboard) WINKBD_delete(&keyboard);
        if (display) WINDPY_delete(&display);
        IMG_delete(&screen);
    }
    // One frame's tail as the show runs it: present, poll, pump. The
    // character polled, 0 for none.
    int32_t frame() {
        WINDPY_present(display, screen);
        const int32_t character = WINKBD_poll(keyboard);
        WINMAIN_pumpMessage();
        return character;
    }
    const CONTRACT_DRIVER *driver = nullptr;
    WINDPY *display = nullptr;
    WINKBD *keyboard = nullptr;
    WINPTR *pointer = nullptr;
    IMG    *screen = nullptr;
};

// The client area is the display's size, and the outer rectangle sits in the
// middle of the screen, the odd pixel right and down.
void expectCentred(const char *name) {
    SCOPED_TRACE(name);
    HOST_RECT outer{}, client{};
    ASSERT_TRUE(HOST_windowRect(&outer));
    ASSERT_TRUE(HOST_clientRect(&client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, WINDPY_clientSize);
    EXPECT_EQ(client.bottom, WINDPY_clientSize);
    int32_t screenWidth = 0, screenHeight = 0;
    HOST_screenSize(&screenWidth, &screenHeight);
    EXPECT_EQ(outer.left, (screenWidth - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2);
}

TEST_F(Contract, WindowHasTheClientSizeInTheMiddleOfTheScreen) { expectCentred(driver->name); }

TEST_F(Contract, DraggedWindowSnapsBackToTheCentredSquare) {
    if (!driver->drag()) GTEST_SKIP() << driver->name << " has no drag";
    HOST_RECT dragged{};
    ASSERT_TRUE(HOST_windowRect(&dragged));
    // The size message arrives within a few frames and is answered at once.
    for (int i = 0; i < 20; ++i) frame();
    HOST_RECT outer{};
    ASSERT_TRUE(HOST_windowRect(&outer));
    EXPECT_NE(outer.left, dragged.left);
    expectCentred(driver->name);
}

struct KeyCase { int32_t key, want; };
constexpr KeyCase kKeys[] = {
    {'a', 'A'}, {'z', 'Z'},  // letters whatever the shift state
    {'0', '0'}, {'7', '7'},
    {' ', ' '}, {27, 27},
    {CONTRACT_keyF1, 0},     // a key of no character
};

TEST_F(Contract, KeysArriveOneAPollAsTheirCharacters) {
    for (const KeyCase &c : kKeys) {
        SCOPED_TRACE(testing::Message() << driver->name << " key " << c.key);
        WINKBD_pendingKey = 0;
        if (!driver->press(c.key)) GTEST_SKIP() << driver->name << " has no keys";
        int32_t got = -1;
        for (int i = 0; i < 20 && got < 0; ++i) {
            frame();
            if (WINKBD_pendingKey != 0 || c.want == 0) got = WINKBD_poll(keyboard);
        }
        EXPECT_EQ(got, c.want);
    }
}

struct PointCase { int32_t x, y; };
constexpr PointCase kPoints[] = {{0, 0}, {255, 255}, {17, 200}};

class PointerReadsTheClientPixelUnderIt : public Contract {
    void TestBody() override {
        pointer = WINPTR_new();
        ASSERT_NE(pointer, nullptr);
        for (const PointCase &c : kPoints) {
            SCOPED_TRACE(testing::Message() << driver->name << " at " << c.x << "," << c.y);
            ASSERT_TRUE(driver->point(c.x, c.y));
            frame();
            WINPTR_read(pointer);
            EXPECT_EQ(pointer->windowX, c.x);
            EXPECT_EQ(pointer->windowY, c.y);
        }
    }
};

// Only a driver that can place the pointer has the case, so that no run
// lists it as skipped: SDL's dummy video driver keeps no screen position, and
// its program runs the case on SDL's X11 driver under Xvfb instead.
[[maybe_unused]] const bool pointerCase =
    CONTRACT_driver()->point &&
    (testing::RegisterTest("Contract", "PointerReadsTheClientPixelUnderIt", nullptr, nullptr, __FILE__, __LINE__,
                           []() -> Contract * { return new PointerReadsTheClientPixelUnderIt; }),
     true);

TEST_F(Contract, CursorIsHiddenWhileThePointerRecordLives) {
    pointer = WINPTR_new();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(HOST_showCursor(true), 0);  // WINPTR_new hid it once
    EXPECT_EQ(HOST_showCursor(false), -1);
}

// What the window shows is the screen without its top byte, and a present
// that clears leaves the screen cleared.
TEST_F(Contract, PresentShowsTheScreenAndClearsIt) {
    for (int32_t y = 0; y < screen->height; ++y)
        for (int32_t x = 0; x < screen->width; ++x)
            IMG_setPixel(screen, x, y, 0xAB000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x5Au);
    WINDPY_presentAndClear(display, screen, 0x123456u);
    EXPECT_EQ(IMG_getPixel(screen, 0, 0), 0x123456u);
    EXPECT_EQ(IMG_getPixel(screen, 255, 255), 0x123456u);
    for (const PointCase &c : kPoints) {
        SCOPED_TRACE(testing::Message() << driver->name << " at " << c.x << "," << c.y);
        uint32_t pixel = 0;
        if (!driver->shown(c.x, c.y, &pixel)) GTEST_SKIP() << driver->name << " cannot read the window";
        EXPECT_EQ(pixel, static_cast<uint32_t>(c.x) << 16 | static_cast<uint32_t>(c.y) << 8 | 0x5Au);
    }
}

TEST_F(Contract, SleepMovesTheClockOnByAtLeastTheTime) {
    const uint32_t before = HOST_ticks();
    HOST_sleep(25);
    EXPECT_GE(HOST_ticks() - before, 25u);
}

// A sound image in the show's layout (host.h): the RIFF and WAVE tags, the
// format chunk, a 12-byte INFO chunk and the data chunk's head, then samples.
std::vector<uint8_t> soundImage(int32_t samples) {
    std::vector<uint8_t> image(static_cast<size_t>(HOST_soundHeaderBytes + 2 * samples), 0);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint32_t v) { for (int i = 0; i < 2; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto tag = [&](size_t at, const char *t) { for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(t[i]); };
    tag(0, "RIFF"); put32(4, static_cast<uint32_t>(image.size() - 8)); tag(8, "WAVE");
    tag(12, "fmt "); put32(16, 16); put16(20, 1); put16(22, 1); put32(24, HOST_soundRate);
    put32(28, HOST_soundRate * 2); put16(32, 2); put16(34, 16);
    tag(36, "INFO"); put32(40, 12); tag(44, "PLOV"); tag(48, "PLOV"); tag(52, "DEMO");
    tag(56, "data"); put32(60, static_cast<uint32_t>(2 * samples));
    for (int32_t i = 0; i < samples; ++i) put16(static_cast<size_t>(HOST_soundHeaderBytes + 2 * i), static_cast<uint32_t>(i * 97));
    return image;
}

TEST_F(Contract, SoundPlaysTheShowsImageAndRefusesAnythingElse) {
    std::vector<uint8_t> image = soundImage(HOST_soundRate / 50);
    EXPECT_TRUE(HOST_playSound(image.data(), static_cast<int32_t>(image.size()), true));
    HOST_stopSound();
    EXPECT_TRUE(HOST_playSound(image.data(), static_cast<int32_t>(image.size()), false));  // 20 ms, once
    std::vector<uint8_t> noise(image);
    noise[8] = 'X';  // no WAVE tag
    EXPECT_FALSE(HOST_playSound(noise.data(), static_cast<int32_t>(noise.size()), true));
    EXPECT_FALSE(HOST_playSound(nullptr, 0, true));
    HOST_stopSound();
}

}  // namespace
