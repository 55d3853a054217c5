// The show as a whole on the headless host: the start-up picture, the palette,
// the overlays, the presentation's clear modes, the main scene's starts and
// keys, repeatability, pause and Escape. Each run is a fresh child process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "assets/assets.h"
#include "core/fnv.h"
#include "core/random.h"
#include "core/sample.h"
#include "core/sine.h"
#include "demo/fps.h"
#include "demo/plovdemo.h"
#include "effects/sinedots.h"
#include "image/img.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "tests/demo-show/showrun.h"
#include "tests/support/image.h"
#include "vector/cursor.h"
#include "vector/lfont.h"
#include "vector/scroll.h"
#include "vector/vec2d.h"

namespace {

// Presents before the first main-scene frame: the start-up picture, the 96
// tones, the 32 passes of the scene's fade-out. The frame presented as
// kFirstMainFrame + k is drawn with frameCount k.
constexpr int32_t kFirstMainFrame = 1 + 96 + 32 + 1;
constexpr int32_t kFrameMillis = 33;  // a frame of no measurable work sleeps this long at 30 per second

// The palette as the show must build it: six runs of 256 around the hue circle.
uint32_t paletteEntry(int32_t index) {
    const int32_t i = index % 1536, run = i / 256, k = i % 256;
    const uint32_t starts[6] = {0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00};
    const int32_t steps[6] = {+0x000001, -0x000100, +0x010000, -0x000001, +0x000100, -0x010000};
    return static_cast<uint32_t>(static_cast<int32_t>(starts[run]) + k * steps[run]);
}

uint32_t channel(uint32_t color, int32_t shift) { return (color >> shift) & 0xFF; }

// The main scene's dot colour from a palette entry: each channel less 248, not below 0.
uint32_t dotColorOf(int32_t index) {
    const uint32_t p = paletteEntry(index % 1536);
    uint32_t color = 0;
    for (int32_t shift : {0, 8, 16}) color |= (channel(p, shift) > 248 ? channel(p, shift) - 248 : 0) << shift;
    return color;
}

// ---- start-up ----------------------------------------------------------------

void emitFirstFrame(int32_t frame, const uint8_t *bits) {
    if (frame != 1) return;
    SHOWRUN_emitPixels(bits, 0, 0, 256, 256);
    SHOWRUN_stop();
}

TEST(StartUp, FirstFrameShowsTheInvertedLogoAt64_96OnBlack) {
    SHOWRUN_OPTIONS options;
    options.probe = emitFirstFrame;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size(), 256u * 256u);
    Image logo(IMG_parsePNM(ASSETS_logo));
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->width, 128);
    ASSERT_EQ(logo->height, 64);
    int32_t wrong = 0, white = 0;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const bool inside = x >= 64 && x < 192 && y >= 96 && y < 160;
            const uint32_t want = inside ? logo->pixels[(y - 96) * 128 + (x - 64)] ^ 0xFFFFFFu : 0u;
            const uint32_t got = static_cast<uint32_t>(run.values[y * 256 + x]);
            if (got != want && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << got << " not " << want;
            white += got == 0xFFFFFF;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(white, 128 * 64 / 2);  // the inversion leaves mostly white around dark lettering
}

void emitPalette(int32_t frame, const uint8_t *) {
    if (frame != 2) return;  // the palette exists once the first tone is shown
    for (int32_t i = 0; i < 1536; ++i) SHOWRUN_emit(SAMPLE_get(palette, i));
    SHOWRUN_emit(palette->count);
    SHOWRUN_stop();
}

TEST(StartUp, PaletteTurnsAtTheCubeCornersOneChannelStepAtATime) {
    SHOWRUN_OPTIONS options;
    options.probe = emitPalette;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size(), 1537u);
    EXPECT_EQ(run.values[1536], 1536);
    const struct { int32_t index; uint32_t color; } turns[] = {
        {0, 0x00FF00},    {255, 0x00FFFF},  {511, 0x0000FF}, {767, 0xFF00FF},
        {1023, 0xFF0000}, {1279, 0xFFFF00}, {1535, 0x00FF00},
    };
    for (const auto &t : turns) EXPECT_EQ(static_cast<uint32_t>(run.values[t.index]), t.color) << t.index;
    for (int32_t i = 0; i + 1 < 1536; ++i) {
        const uint32_t a = static_cast<uint32_t>(run.values[i]), b = static_cast<uint32_t>(run.values[i + 1]);
        if (i % 256 == 255) {
            EXPECT_EQ(a, b) << "each run ends on the colour the next starts with, at " << i;
            continue;
        }
        int32_t moved = 0, by = 0;
        for (int32_t shift : {0, 8, 16}) {
            const int32_t d = static_cast<int32_t>(channel(b, shift)) - static_cast<int32_t>(channel(a, shift));
            moved += d != 0;
            by += d < 0 ? -d : d;
        }
        EXPECT_TRUE(moved == 1 && by == 1) << "entry " << i << std::hex << ": " << a << " -> " << b;
    }
}

// ---- overlays ----------------------------------------------------------------

constexpr int32_t kTitleClocks[] = {0, 1, 2, 7, 15, 16, 29, 30, 31, 45, 60, 61, 255, 256, 1500, 1535, 1536, 100000};
constexpr int32_t kTitleOffsets[4] = {96, 64, 32, 0};
constexpr int32_t kTitleColors[4] = {192, 128, 64, 0};

// For each clock and letter: top row, bottom row and colour of what was drawn
// in the letter's 16-pixel column, the colour -1 when there were several.
void emitTitles(int32_t frame, const uint8_t *) {
    if (frame != kFirstMainFrame + 10) return;
    for (int32_t c : kTitleClocks) {
        IMG_clear(screen, 0);
        framePacer->frameCount = c;
        PLOVDEMO_drawTitle();
        for (int32_t k = 0; k < 4; ++k) {
            int32_t top = -1, bottom = -1, outside = 0;
            int64_t color = 0;
            for (int32_t y = 0; y < 256; ++y)
                for (int32_t x = 0; x < 256; ++x) {
                    const uint32_t p = screen->pixels[y * 256 + x];
                    if (!p) continue;
                    if (x < 176 || x >= 240) { ++outside; continue; }
                    if ((x - 176) / 16 != k) continue;
                    if (top < 0) top = y;
                    bottom = y;
                    color = color == 0 || color == p ? p : -1;
                }
            SHOWRUN_emit(top);
            SHOWRUN_emit(bottom);
            SHOWRUN_emit(color);
            SHOWRUN_emit(outside);
        }
    }
    SHOWRUN_stop();
}

TEST(Overlays, TitleLettersHopWithinTheirLiftInTheirPaletteColours) {
    SHOWRUN_OPTIONS options;
    options.probe = emitTitles;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size(), std::size(kTitleClocks) * 16);
    size_t at = 0;
    int32_t restTop[4] = {-1, -1, -1, -1}, restBottom[4] = {-1, -1, -1, -1};
    int32_t highest = 0;
    for (int32_t c : kTitleClocks) {
        for (int32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "clock " << c << " letter " << k);
            const int32_t top = static_cast<int32_t>(run.values[at++]);
            const int32_t bottom = static_cast<int32_t>(run.values[at++]);
            const int64_t color = run.values[at++];
            const int64_t outside = run.values[at++];
            const int32_t lift = SINE_table[(c * 17 + kTitleOffsets[k]) & 511] >> 10;
            ASSERT_GE(top, 0) << "letter not drawn";
            EXPECT_EQ(outside, 0) << "the title stays in x 176..239";
            EXPECT_EQ(color, paletteEntry((c + kTitleColors[k]) % 1536));
            // The shape at rest is the same at every clock: only the lift moves it.
            if (restTop[k] < 0) {
                restTop[k] = top + lift;
                restBottom[k] = bottom + lift;
            }
            EXPECT_EQ(top + lift, restTop[k]);
            EXPECT_EQ(bottom + lift, restBottom[k]);
            EXPECT_GE(top, 240 - 31);
            highest = std::max(highest, lift);
        }
    }
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_GE(restTop[k], 240) << "a letter at rest starts on its base line " << k;
        EXPECT_LE(restBottom[k], 255) << k;
    }
    EXPECT_EQ(highest, 31);
}

// The top line: what the rate overlay drew, and the same text drawn as plain
// strings in white for comparison. Then the frame counter it should show.
void emitTopLine(int32_t frame, const uint8_t *bits) {
    if (frame != kFirstMainFrame + 20) return;
    SHOWRUN_emitPixels(bits, 0, 0, 256, 16);
    const int32_t count = framePacer->frameCount;  // the frame being shown is not counted yet
    Image line(256, 16);
    lineFont->target = line;
    LFONT_setColor(lineFont, 0xFFFFFF);
    lineFont->angle = 0;
    lineFont->scale->x = lineFont->scale->y = 1;
    lineFont->position->x = lineFont->position->y = 0;
    LFONT_drawString(lineFont, framePacer->shownRate == 60 ? "3Cfps" : "1Efps");
    char counter[16];
    std::snprintf(counter, sizeof counter, "%08X", static_cast<unsigned>(count));
    lineFont->position->x = 128;
    LFONT_drawString(lineFont, counter);
    SHOWRUN_emitImage(line->pixels, 256 * 16);
    SHOWRUN_emit(count);
    SHOWRUN_emit(framePacer->shownRate);
    // The overlay keeps the colour the title's last letter left in the previous frame.
    SHOWRUN_emit(SAMPLE_get(palette, (count - 1) % 1536));
    SHOWRUN_stop();
}

struct RateCase { std::vector<uint32_t> keys; int32_t rate; };

TEST(Overlays, Key8ShowsRateDigitsFpsAndTheFrameCounterOnTheTopLine) {
    const RateCase cases[] = {
        {{'8'}, 30},       // "1E"
        {{'8', '6'}, 60},  // "3C": the pump hands over one key per frame
    };
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.rate);
        SHOWRUN_OPTIONS options;
        for (uint32_t key : c.keys) options.keys.push_back({kFirstMainFrame + 5, key});
        options.probe = emitTopLine;
        const SHOWRUN_RESULT run = SHOWRUN_run(options);
        ASSERT_TRUE(run.complete);
        ASSERT_EQ(run.values.size(), 2u * 256 * 16 + 3);
        const int64_t *shown = run.values.data();
        const int64_t *want = shown + 256 * 16;
        const int64_t *counts = want + 256 * 16;
        EXPECT_EQ(counts[0], 20) << "frame counter";
        EXPECT_EQ(counts[1], c.rate);
        const int64_t glyphColor = counts[2];
        int32_t lit = 0, wrong = 0;
        for (int32_t i = 0; i < 256 * 16; ++i) {
            if (!want[i]) continue;
            ++lit;
            if (shown[i] != glyphColor && wrong++ < 5)
                ADD_FAILURE() << "top line pixel (" << i % 256 << ", " << i / 256 << ")";
        }
        EXPECT_GT(lit, 100);
        EXPECT_EQ(wrong, 0);
    }
}

// ---- presentation ------------------------------------------------------------

struct ClearCase {
    const char *name;
    uint8_t  mode, trails, glow, blur;
    uint32_t clearColor, background, drawn;
    uint32_t after[4];     // the drawn pixel in S after each present
    uint32_t backAfter;    // the background in S after every present
};

constexpr ClearCase kClearCases[] = {
    {"mode 0 black", 0, 1, 0, 0, 0xFFFFFF, 0x336699, 0xFFFFFF, {0, 0, 0, 0}, 0},
    {"mode 1 white", 1, 1, 0, 0, 0x000000, 0x336699, 0x000000, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0xFFFFFF},
    {"mode 2 as mode 0", 2, 1, 0, 0, 0x000000, 0x336699, 0xFFFFFF, {0, 0, 0, 0}, 0},
    {"mode 2 after Q as mode 1", 2, 1, 0, 0, 0xFFFFFF, 0x336699, 0x000000, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0xFFFFFF},
    {"mode 3 fades to black", 3, 1, 0, 0, 0x000000, 0x000000, 0xFFFFFF, {0xBFBFBF, 0x7F7F7F, 0x3F3F3F, 0x000000}, 0},
    {"mode 3 after Q fades to white", 3, 1, 0, 0, 0xFFFFFF, 0xFFFFFF, 0x102030, {0x506070, 0x90A0B0, 0xD0E0F0, 0xFFFFFF}, 0xFFFFFF},
    {"mode 3 without trails keeps all", 3, 0, 0, 0, 0x000000, 0x336699, 0xFFFFFF, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0x336699},
    {"glow filters only what is shown", 3, 0, 1, 0, 0x000000, 0x336699, 0xFFFFFF, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0x336699},
    {"blur filters only what is shown", 3, 0, 0, 1, 0x000000, 0x336699, 0xFFFFFF, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0x336699},
};

// Per case and present: the drawn pixel and a background pixel in S, the
// drawn pixel as shown, whether the shown frame equals S as it was drawn.
void emitClears(int32_t frame, const uint8_t *) {
    if (frame != kFirstMainFrame + 10) return;
    HEADLESS_keepLastFrame(true);
    static uint32_t before[256 * 256];
    for (const ClearCase &c : kClearCases) {
        clearMode = c.mode;
        trailsOn = c.trails;
        glowOn = c.glow;
        blurOn = c.blur;
        clearColor = c.clearColor;
        fadeStep = 0x404040;
        IMG_clear(screen, c.background);
        IMG_setPixel(screen, 100, 100, c.drawn);
        for (int32_t pass = 0; pass < 4; ++pass) {
            std::copy(screen->pixels, screen->pixels + 256 * 256, before);
            PLOVDEMO_present();
            int32_t w = 0, h = 0;
            const uint8_t *shown = HEADLESS_lastFrame(&w, &h);
            bool same = true;
            for (int32_t y = 0; y < 256 && same; ++y)
                for (int32_t x = 0; x < 256 && same; ++x) same = SHOWRUN_pixel(shown, x, y) == before[y * 256 + x];
            SHOWRUN_emit(IMG_getPixel(screen, 100, 100));
            SHOWRUN_emit(IMG_getPixel(screen, 10, 200));
            SHOWRUN_emit(SHOWRUN_pixel(shown, 100, 100));
            SHOWRUN_emit(same);
        }
    }
    SHOWRUN_stop();
}

TEST(Presentation, ClearModesTrailsAndFiltersPrepareTheNextFrame) {
    SHOWRUN_OPTIONS options;
    options.probe = emitClears;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size(), std::size(kClearCases) * 16);
    size_t at = 0;
    for (const ClearCase &c : kClearCases) {
        SCOPED_TRACE(c.name);
        uint32_t shownWant = c.drawn;
        for (int32_t pass = 0; pass < 4; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(static_cast<uint32_t>(run.values[at++]), c.after[pass]);
            EXPECT_EQ(static_cast<uint32_t>(run.values[at++]), c.backAfter);
            const uint32_t shown = static_cast<uint32_t>(run.values[at++]);
            const bool same = run.values[at++] != 0;
            if (c.glow || c.blur) {
                EXPECT_FALSE(same);
            } else {
                EXPECT_TRUE(same);
                EXPECT_EQ(shown, shownWant);
            }
            shownWant = c.after[pass];
        }
    }
}

// ---- main scene starts -------------------------------------------------------

constexpr int32_t kSkipEvery = 40;
constexpr int32_t kSkips = 24;

// Every frame of the main scene: icon index, the glyph drawn, fade step and dot colour.
void emitMainState(int32_t frame, const uint8_t *) {
    const SHOWRUN_START *start = SHOWRUN_lastStart();
    if (!start || start->scene != sceneMain || frame <= start->presents + 32) return;  // not during the fade-out
    SHOWRUN_emit(SHOWRUN_startCount());
    SHOWRUN_emit(iconIndex);
    SHOWRUN_emit(iconFont->character);
    SHOWRUN_emit(fadeStep);
    SHOWRUN_emit(sineDots->color);
    SHOWRUN_emit(static_cast<int64_t>(clearMode) << 24 | trailsOn << 16 | glowOn << 8 | blurOn);
}

TEST(MainScene, EachStartKeepsOneIconAndChoosesItsFadeAndDotColour) {
    SHOWRUN_OPTIONS options;
    // Space every 40 frames ends one main scene after another within a few frames.
    for (int32_t i = 1; i <= kSkips; ++i) options.keys.push_back({kFirstMainFrame + i * kSkipEvery, HOST_KEY_SPACE});
    options.stopAfter = kFirstMainFrame + (kSkips + 1) * kSkipEvery;
    options.probe = emitMainState;
    // W and G in the first scene: every later start must set clear mode 0 and glow off again.
    options.keys.push_back({kFirstMainFrame + 5, 'W'});
    options.keys.push_back({kFirstMainFrame + 6, 'G'});
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size() % 6, 0u);
    std::set<int64_t> icons;
    int32_t scenes = 0;
    int64_t sceneIcon = -1, sceneColor = -1, lastStart = -1;
    for (size_t at = 0; at < run.values.size(); at += 6) {
        const int64_t start = run.values[at], icon = run.values[at + 1], glyph = run.values[at + 2];
        const uint32_t fade = static_cast<uint32_t>(run.values[at + 3]);
        const uint32_t color = static_cast<uint32_t>(run.values[at + 4]);
        SCOPED_TRACE(testing::Message() << "scene start " << start);
        if (start != lastStart) {
            ++scenes;
            sceneIcon = icon;
            sceneColor = color;
            icons.insert(icon);
            const uint32_t grey = fade & 0xFF;
            EXPECT_EQ(fade, grey * 0x010101u);
            EXPECT_GE(grey, 64u);
            EXPECT_LE(grey, 127u);
            EXPECT_EQ(run.values[at + 5], 0) << "clear mode 0, trails, glow and blur off at the start";
            // A palette colour less 248 per channel: at least one channel of 255 becomes 7.
            bool fromPalette = false;
            for (int32_t i = 0; i < 1536 && !fromPalette; ++i) fromPalette = dotColorOf(i) == color;
            EXPECT_TRUE(fromPalette) << std::hex << color;
        }
        lastStart = start;
        EXPECT_GE(icon, 0);
        EXPECT_LT(icon, 87);
        EXPECT_EQ(icon, sceneIcon) << "the icon stays for the scene";
        EXPECT_EQ(glyph, icon) << "and is the one drawn";
        EXPECT_EQ(color, sceneColor);
    }
    EXPECT_GE(scenes, kSkips);
    EXPECT_GE(icons.size(), 8u) << "icons are chosen afresh at every start";
}

// Reseeds the generator at the last present of the first main scene so that
// the next main scene's dots take palette entry 0. Between that present and
// the colour come: the ball draw and the logo draw of the pass (two values
// each), the fade step (one), the dots' own 18, then the colour's two. A third
// of the palette gives 0x000700, so the seed is one where a draw more or less
// would give another colour.
constexpr int32_t kReseedFrame = kFirstMainFrame + 10;  // space added at the frame before

void reseedForEntry0(int32_t frame, const uint8_t *bits) {
    if (frame == kReseedFrame) {
        for (uint32_t seed = 1;; ++seed) {
            RANDOM_seed(seed);
            const int32_t ballDraw = RANDOM_next30(), logoDraw = RANDOM_next30();
            for (int32_t i = 0; i < 18; ++i) RANDOM_rand15();
            const int32_t before = RANDOM_rand15(), high = RANDOM_rand15(), low = RANDOM_rand15(), after = RANDOM_rand15();
            if ((ballDraw & 63) != 0 && (logoDraw & 127) != 0 && ((high << 15) | low) % 1536 == 0 &&
                dotColorOf(((before << 15) | high) % 1536) != 0x000700 &&
                dotColorOf(((low << 15) | after) % 1536) != 0x000700) {
                RANDOM_seed(seed);
                break;
            }
        }
    }
    if (frame == kReseedFrame + 32 + 3) {  // the fade-out, then a few frames of dots
        SHOWRUN_emit(sineDots ? sineDots->color : -1);
        SHOWRUN_emitPixels(bits, 0, 92, 256, 32);  // between the icon and the text band: dots only
        SHOWRUN_stop();
    }
}

TEST(MainScene, DotsFromPaletteEntry0Add0x000700) {
    SHOWRUN_OPTIONS options;
    options.keys.push_back({kReseedFrame - 1, HOST_KEY_SPACE});
    options.probe = reseedForEntry0;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.values.size(), 1u + 256 * 32);
    EXPECT_EQ(run.values[0], 0x000700);
    int32_t hit = 0;
    for (size_t i = 1; i < run.values.size(); ++i) {
        const uint32_t p = static_cast<uint32_t>(run.values[i]);
        const uint32_t green = channel(p, 8);
        // m dots on one pixel add m times the colour, saturating.
        EXPECT_TRUE((p & 0xFF00FF) == 0 && (green % 7 == 0 || green == 255)) << std::hex << p;
        hit += green != 0;
    }
    EXPECT_GT(hit, 64) << "the cloud reaches the strip";
}

// ---- keys 1 and 4 --------------------------------------------------------------

// The text opens with line feeds and spaces, drawn as empty cells: from about
// frame 360 on there are glyphs in the band.
constexpr int32_t kHideAt = kFirstMainFrame + 400, kShowAt = kFirstMainFrame + 440;
constexpr int32_t kFreezeAt = kFirstMainFrame + 480, kKeysEnd = kFirstMainFrame + 510;

// Per frame: frame, scroll position in pixels, pixels of the text band that
// dots alone do not explain, how many of those are not a band colour plus
// dots, and the raster image's hash.
uint32_t addSaturating(uint32_t a, uint32_t b) {
    uint32_t sum = 0;
    for (int32_t shift : {0, 8, 16}) sum |= std::min<uint32_t>(channel(a, shift) + channel(b, shift), 255) << shift;
    return sum;
}

void emitScroller(int32_t frame, const uint8_t *bits) {
    if (frame < kFirstMainFrame) return;
    SHOWRUN_emit(frame);
    SHOWRUN_emit(int64_t{scroller->cursor->position} * 16 + scroller->offset);
    // m dots on a pixel add m times their colour, saturating.
    std::set<uint32_t> dots{0}, text;
    uint32_t sum = 0;
    for (int32_t m = 1; m <= 256; ++m) dots.insert(sum = addSaturating(sum, sineDots->color));
    for (int32_t row = 0; row < 16; ++row)
        for (uint32_t d : dots) text.insert(addSaturating(rasterImage->pixels[row * 512], d));
    int32_t lit = 0, foreign = 0;
    for (int32_t y = 128; y < 208; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const uint32_t p = SHOWRUN_pixel(bits, x, y);
            if (dots.count(p)) continue;
            ++lit;
            foreign += text.count(p) == 0;
        }
    SHOWRUN_emit(lit);
    SHOWRUN_emit(foreign);
    SHOWRUN_emit(static_cast<int64_t>(FNV_hash(rasterImage->pixels, 512 * 16 * 4) >> 1));
    if (frame >= kKeysEnd) SHOWRUN_stop();
}

class ScrollerKeys : public ::testing::Test {
protected:
    struct Frame { int64_t frame, scroll, lit, foreign, rasterHash; };
    static std::vector<Frame> frames;
    static void SetUpTestSuite() {
        SHOWRUN_OPTIONS options;
        options.keys = {{kHideAt - 2, '1'}, {kShowAt - 2, '1'}, {kFreezeAt - 2, '4'}};
        options.probe = emitScroller;
        const SHOWRUN_RESULT run = SHOWRUN_run(options);
        ASSERT_TRUE(run.complete);
        for (size_t at = 0; at + 5 <= run.values.size(); at += 5)
            frames.push_back({run.values[at], run.values[at + 1], run.values[at + 2], run.values[at + 3], run.values[at + 4]});
        ASSERT_EQ(frames.size(), static_cast<size_t>(kKeysEnd - kFirstMainFrame + 1));
    }
    static const Frame &at(int32_t frame) { return frames.at(static_cast<size_t>(frame - kFirstMainFrame)); }
};
std::vector<ScrollerKeys::Frame> ScrollerKeys::frames;

TEST_F(ScrollerKeys, Key1HidesTheTextAndBringsItBackWhereItStopped) {
    // A key added at frame k is delivered in that frame and acted on in the
    // next, so frame k + 2 is the first one drawn without the text.
    for (int32_t f = kFirstMainFrame + 1; f < kHideAt; ++f) EXPECT_EQ(at(f).scroll, at(f - 1).scroll + 3) << f;
    for (int32_t f = kHideAt - 20; f < kHideAt; ++f) EXPECT_GT(at(f).lit, 0) << f;
    for (int32_t f = kHideAt; f < kShowAt; ++f) {
        EXPECT_EQ(at(f).lit, 0) << f;
        EXPECT_EQ(at(f).scroll, at(kHideAt - 1).scroll) << f;
    }
    EXPECT_EQ(at(kShowAt).scroll, at(kHideAt - 1).scroll + 3);
    EXPECT_GT(at(kShowAt).lit, 0);
}

TEST_F(ScrollerKeys, Key4FreezesTheBandsAndTheTextKeepsTheirColours) {
    for (int32_t f = kShowAt + 1; f < kFreezeAt; ++f) EXPECT_NE(at(f).rasterHash, at(f - 1).rasterHash) << f;
    for (int32_t f = kFreezeAt; f <= kKeysEnd; ++f) {
        EXPECT_EQ(at(f).rasterHash, at(kFreezeAt - 1).rasterHash) << f;
        EXPECT_GT(at(f).lit, 0) << f;
        EXPECT_GT(at(f).scroll, at(f - 1).scroll) << f;
    }
    for (int32_t f = kShowAt; f <= kKeysEnd; ++f) EXPECT_EQ(at(f).foreign, 0) << f;
}

// ---- repeatability, pause, Escape ----------------------------------------------

TEST(Show, TwoRunsPresentTheSameFramesAndPlayTheSameSound) {
    SHOWRUN_OPTIONS options;
    options.stopAfter = 420;
    options.hashFrames = true;
    // Keys that touch the filters, the modes and the overlays, the same in both runs.
    options.keys = {{150, 'G'}, {170, 'B'}, {190, 'W'}, {200, 'W'}, {210, 'W'}, {230, 'Q'}, {250, '8'}, {300, 'G'}, {320, 'B'}};
    const SHOWRUN_RESULT first = SHOWRUN_run(options);
    const SHOWRUN_RESULT second = SHOWRUN_run(options);
    ASSERT_TRUE(first.complete);
    ASSERT_TRUE(second.complete);
    ASSERT_EQ(first.frameHashes.size(), 420u);
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    ASSERT_EQ(first.starts.size(), second.starts.size());
    ASSERT_GE(first.starts.size(), 3u);  // noise, first music, main scene
    for (size_t i = 0; i < first.starts.size(); ++i) EXPECT_EQ(first.starts[i].soundHash, second.starts[i].soundHash) << i;
    EXPECT_EQ(first.millis, second.millis);
    std::set<uint64_t> distinct(first.frameHashes.begin(), first.frameHashes.end());
    EXPECT_GT(distinct.size(), 380u) << "the show moves";
}

TEST(Show, PauseThenSpaceThenPEndsTheSceneRightAfterThePause) {
    constexpr int32_t kAt = kFirstMainFrame + 70;
    SHOWRUN_OPTIONS options;
    options.keys = {{kAt, 'P'}, {kAt, HOST_KEY_SPACE}, {kAt, 'P'}};
    options.stopAfter = kAt + 40;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    ASSERT_GE(run.starts.size(), 4u);
    const SHOWRUN_START &next = run.starts[3];
    EXPECT_EQ(next.scene, sceneMain);
    // P is acted on in the frame after kAt; nothing is presented while paused,
    // and the frame that saw space is neither counted nor slept out.
    EXPECT_EQ(next.presents, kAt + 1);
    EXPECT_EQ(next.counted, kAt - kFirstMainFrame + 1);
    EXPECT_EQ(next.millis, static_cast<uint32_t>(next.counted * kFrameMillis));
}

void emitAfterEscape(int32_t frame, const uint8_t *bits) {
    if (frame <= kFirstMainFrame + 31) return;
    int64_t lit = 0;
    for (int32_t i = 0; i < 256 * 256 * 3; ++i) lit += bits[i] != 0;
    SHOWRUN_emit(frame);
    SHOWRUN_emit(lit);
}

TEST(Show, EscapeFadesToBlackIn32PresentsAndExitsWithZero) {
    constexpr int32_t kAt = kFirstMainFrame + 30;
    SHOWRUN_OPTIONS options;
    // Clear mode 3 without trails leaves the last picture in S for the fade to darken.
    options.keys = {{kAt - 10, 'W'}, {kAt - 8, 'W'}, {kAt - 6, 'W'}, {kAt, HOST_KEY_ESCAPE}};
    options.probe = emitAfterEscape;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.stoppedByRun);
    EXPECT_EQ(run.presents, kAt + 1 + 32);
    ASSERT_EQ(run.values.size(), 2u * 32);
    EXPECT_GT(run.values[1], 0) << "the first pass leaves what was brighter than 0x80";
    for (size_t i = 2; i < run.values.size(); i += 2) EXPECT_EQ(run.values[i + 1], 0) << "black from the second pass, frame " << run.values[i];
}

}  // namespace
