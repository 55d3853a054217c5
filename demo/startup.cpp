// startup.cpp -- start-up: the window, sound and input, the images, palette,
// raster table, fonts, icons, flying logo and mouse cursor, and the bank of 96
// tones that every scene's music is mixed from. Each tone is shown as a
// waveform while the bank is built. The random draws of start-up (the raster's
// speed, two dropped values, the first music) happen in this order after the
// seed; one draw more or less anywhere changes every scene that follows.
#include "demo/plovdemo.h"

#include "assets/assets.h"
#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "demo/fps.h"
#include "effects/raster.h"
#include "image/img.h"
#include "image/imgfx.h"
#include "platform/mouse.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winptr.h"
#include "sound/music.h"
#include "sound/sam.h"
#include "sound/samdraw.h"
#include "sound/sound.h"
#include "sound/winsnd.h"
#include "vector/font.h"
#include "vector/lfont.h"
#include "vector/logofly.h"
#include "vector/obj2d.h"
#include "vector/vec2d.h"

WINDPY  *display = nullptr;
WINKBD  *keyboard = nullptr;
WINSND  *sound = nullptr;
WINPTR  *pointer = nullptr;
IMG     *screen = nullptr;
IMG     *logoPicture = nullptr;
IMG     *glowImage = nullptr;
IMG     *blurImage = nullptr;
SAMPLE  *palette = nullptr;
RASTER  *rasterTable = nullptr;
FONT    *bitmapFont = nullptr;
LFONT   *lineFont = nullptr;
LFONT   *iconFont = nullptr;
LOGOFLY *flyingLogo = nullptr;
MOUSE   *mouseCursor = nullptr;
FPS     *framePacer = nullptr;

SAM     *toneSam = nullptr;
SAMDRAW *toneView = nullptr;
SAMPLE  *toneScratch = nullptr;

namespace {

constexpr uint32_t kSeed = 0x3175226A;
constexpr int32_t  kRasterCount = 6144;

// Palette runs: each of the six runs of 256 starts at a corner of the colour
// cube and moves one channel by one step per entry.
struct PaletteRun { uint32_t start; int32_t step; };
constexpr PaletteRun kPaletteRuns[6] = {
    {0x00FF00, +0x000001},  // green -> cyan
    {0x00FFFF, -0x000100},  // cyan -> blue
    {0x0000FF, +0x010000},  // blue -> magenta
    {0xFF00FF, -0x000001},  // magenta -> red
    {0xFF0000, +0x000100},  // red -> yellow
    {0xFFFF00, -0x010000},  // yellow -> green
};

const char kLogoText[] = "PLOV";

IMG *newScreenImage() {
    IMG *image = IMG_new();
    IMG_setSize(image, width, height);
    return image;
}

void openDevices() {
    display = WINDPY_new();
    keyboard = WINKBD_new();
    sound = WINSND_new();
    pointer = WINPTR_new();
}

// The start-up picture: the inverted logo in the middle of the screen image,
// presented at once so that the window is not empty while the rest is built.
void showStartPicture() {
    screen = newScreenImage();
    logoPicture = IMG_parsePNM(ASSETS_logo);
    IMGFX_invert(logoPicture);
    if (logoPicture)
        IMGFX_blitAdd(logoPicture, screen, 0, 0, (width - logoPicture->width) / 2,
                      (height - logoPicture->height) / 2, logoPicture->width, logoPicture->height);
    WINDPY_present(display, screen);
}

void buildPalette() {
    palette = SAMPLE_new();
    SAMPLE_setCount(palette, paletteColors);
    if (palette && palette->count == paletteColors)
        for (int32_t run = 0; run < 6; ++run)
            for (int32_t i = 0; i < 256; ++i)
                palette->items[run * 256 + i] =
                    static_cast<int32_t>(kPaletteRuns[run].start) + i * kPaletteRuns[run].step;
}

// Each palette colour four times, running at the main scene's speed.
void buildRasterTable() {
    rasterTable = RASTER_new();  // draws one value for its default speed
    RASTER_setCount(rasterTable, kRasterCount);
    if (rasterTable && rasterTable->colors && rasterTable->count == kRasterCount)
        for (int32_t i = 0; i < kRasterCount; ++i)
            rasterTable->colors[i] = static_cast<uint32_t>(SAMPLE_get(palette, i / 4));
    PLOVDEMO_setupRasters();

    // Two values drawn and dropped: the draws of a second raster that is never made.
    RANDOM_rand15();
    RANDOM_rand15();
}

void loadFonts() {
    bitmapFont = FONT_new();
    if (bitmapFont) {
        bitmapFont->cellWidth = 16;
        bitmapFont->cellHeight = 16;
        bitmapFont->glyphs = IMG_parsePNM(ASSETS_font);
        bitmapFont->target = screen;
    }

    LIST *wire = OBJ2D_parse(ASSETS_wireFont);
    lineFont = LFONT_new();
    if (lineFont) {
        PLOVDEMO_setPoint(lineFont->cellSize, 16, 16);
        lineFont->glyphs = wire;
        lineFont->target = screen;
    }
}

// Each drawing is centred on its own origin so that it turns about its middle.
void loadIcons() {
    LIST *icons = OBJ2D_parse(ASSETS_icons);
    for (int32_t i = (icons ? icons->count : 0) - 1; i >= 0; --i) {
        OBJ2D *icon = static_cast<OBJ2D *>(LIST_get(icons, i));
        if (!icon) continue;
        PLOVDEMO_setPoint(icon->position, -8, -8);
        OBJ2D_translate(icon);
    }
    iconFont = LFONT_new();
    if (iconFont) {
        PLOVDEMO_setPoint(iconFont->cellSize, 16, 16);
        iconFont->glyphs = icons;
        iconFont->target = screen;
    }
}

void makeFlyingLogo() {
    flyingLogo = LOGOFLY_new();
    if (flyingLogo) {
        flyingLogo->text = kLogoText;
        flyingLogo->color = 0xFFFFFF;
        flyingLogo->font = lineFont;
        flyingLogo->target = screen;
    }
}

void makeMouseCursor() {
    mouseCursor = MOUSE_new();
    if (mouseCursor) {
        mouseCursor->pointer = pointer;
        mouseCursor->target = screen;
        mouseCursor->picture = IMG_parsePNM(ASSETS_cursor);
    }
}

// ---- tone bank -------------------------------------------------------------

SAMPLE *newTone(int32_t count) {
    SAMPLE *p = SAMPLE_new();
    SAMPLE_setCount(p, count);
    return p;
}

int32_t note(int32_t k) { return SOUND_notes[k % SOUND_noteCount]; }

void decayTimes(SAMPLE *a, int32_t times) {
    for (int32_t i = 0; i < times; ++i) SOUND_decay(a);
}

// The music that collects the tones, and the waveform view that shows each.
void startToneBank() {
    music = MUSIC_new();
    if (music) music->period = 1;
    toneSam = SAM_new();
    toneView = SAMDRAW_new();
    if (toneView) {
        toneView->image = screen;
        toneView->backgroundColour = 0x000080;
        toneView->waveColour = 0xFFFFFF;
        toneView->markColour = 0xF00000;
    }
}

// The five steps after every tone: fade it, hand it to the music, and show it
// as a waveform so the window is not still while the bank is built.
void finishTone(SAMPLE *p) {
    SOUND_decay(p);
    MUSIC_addInstrument(music, p);
    SAM_setSample(toneSam, p);
    if (toneView) {
        toneView->sam = toneSam;
        toneView->first = 0;
        toneView->last = p ? p->count - 1 : 0;
    }
    SAMDRAW_drawWave(toneView);
    SAMDRAW_drawPeaks(toneView);
    WINDPY_present(display, screen);
}

// Each family below renders its layers into the scratch array s and adds
// them to its tones; a family that does not set the count of s works with the
// one the family before it left.

// Notes 0..23: sines with two overtones.
void overtoneSines(SAMPLE *s) {
    for (int32_t i = 0; i <= 23; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_sine(p, a);
        SOUND_sine(s, 2 * a);
        SAMPLE_shiftRight(s, 1);
        SAMPLE_add(p, s);
        SOUND_sine(s, 4 * a);
        SAMPLE_shiftRight(s, 2);
        SAMPLE_add(p, s);
        SAMPLE_normalize(p, 32000 - 1200 * i);
        finishTone(p);
    }
}

// Notes 0..11: decaying sines with a noise burst.
void noiseBurstSines(SAMPLE *s) {
    SAMPLE_setCount(s, 22050);
    for (int32_t i = 0; i <= 11; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_sine(p, a);
        decayTimes(p, 8);
        SOUND_noise(s, 16 * a);
        decayTimes(s, 24);
        SAMPLE_add(p, s);
        SAMPLE_normalize(p, 30000 - 200 * i);
        finishTone(p);
    }
}

// Notes 36..47: squares with four noise layers.
void noisySquares(SAMPLE *s) {
    for (int32_t i = 36; i <= 47; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_square(p, a);
        SAMPLE_shiftRight(p, 2);
        SOUND_decay(p);
        SOUND_noise(s, a / 4);
        SAMPLE_shiftRight(s, 4);
        SOUND_decay(s);
        SAMPLE_add(p, s);
        SOUND_noise(s, a / 2);
        SAMPLE_shiftRight(s, 2);
        SOUND_decay(s);
        SAMPLE_add(p, s);
        SOUND_noise(s, 4 * a);
        decayTimes(s, 4);
        SAMPLE_add(p, s);
        SOUND_noise(s, 8 * a);
        decayTimes(s, 5);
        SAMPLE_add(p, s);
        SAMPLE_normalize(p, 28000 - 400 * i);
        decayTimes(p, 4);
        finishTone(p);
    }
}

// Notes 84..95: short squares with fast noise.
void shortNoisySquares(SAMPLE *s) {
    SAMPLE_setCount(s, 11025);
    for (int32_t i = 84; i <= 95; ++i) {
        SAMPLE *p = newTone(11025);
        SOUND_square(p, note(i));
        SOUND_noise(s, 44100);
        SAMPLE_add(p, s);
        SOUND_noise(s, 22050);
        SAMPLE_add(p, s);
        SAMPLE_shiftRight(p, 2);
        SAMPLE_normalize(p, 8000 - 20 * i);
        decayTimes(p, 4);
        finishTone(p);
    }
}

// Notes 12..23: squares with octaves; where a square leaves a tail, the older
// content is added too.
void octaveSquares(SAMPLE *s) {
    SAMPLE_setCount(s, 44100);
    for (int32_t i = 12; i <= 23; ++i) {
        SAMPLE *p = newTone(44100);
        const int32_t a = note(i);
        SOUND_square(p, a);
        SOUND_square(s, 2 * a);
        SAMPLE_add(p, s);
        SOUND_square(s, 4 * a);
        SAMPLE_add(p, s);
        SAMPLE_normalize(p, 12000 - 500 * i);
        finishTone(p);
    }
}

// Twelve chords from note `root` on: the root into a new tone of `count`
// values, then each interval rendered into the scratch array and added, the
// whole normalised to peak - peakStep * note.
void chordTones(SAMPLE *s, int32_t count, int32_t root, void (*wave)(SAMPLE *, int32_t),
                const int32_t (&intervals)[5], int32_t peak, int32_t peakStep) {
    SAMPLE_setCount(s, count);
    for (int32_t i = root; i < root + 12; ++i) {
        SAMPLE *p = newTone(count);
        wave(p, note(i));
        for (int32_t k : intervals) {
            wave(s, note(i + k));
            SAMPLE_add(p, s);
        }
        SAMPLE_normalize(p, peak - peakStep * i);
        finishTone(p);
    }
}

}  // namespace

int32_t PLOVDEMO_paletteColor(int64_t index) {
    const int32_t count = palette && palette->count > 0 ? palette->count : paletteColors;
    int64_t i = index % count;
    if (i < 0) i += count;
    return SAMPLE_get(palette, static_cast<int32_t>(i));
}

void PLOVDEMO_setPoint(VEC2D *point, int32_t x, int32_t y) {
    if (!point) return;
    point->x = x;
    point->y = y;
}

void PLOVDEMO_init() {
    currentScene = sceneStartUp;
    openDevices();
    showStartPicture();
    glowImage = newScreenImage();
    blurImage = newScreenImage();

    RANDOM_seed(kSeed);
    buildPalette();
    buildRasterTable();
    loadFonts();
    loadIcons();
    clearColor = 0x000000;
    makeFlyingLogo();
    makeMouseCursor();
    PLOVDEMO_buildInstruments();

    framePacer = FPS_new();
    if (framePacer) framePacer->targetRate = startRate;
}

void PLOVDEMO_buildInstruments() {
    startToneBank();
    SAMPLE *s = toneScratch = newTone(22050);
    overtoneSines(s);
    noiseBurstSines(s);
    noisySquares(s);
    shortNoisySquares(s);
    octaveSquares(s);
    constexpr int32_t kSineChord[5] = {+4, +7, -5, -8, -12};
    chordTones(s, 88200, 24, SOUND_sine, kSineChord, 32000, 400);
    constexpr int32_t kSquareChord[5] = {+5, +9, -3, -7, -12};
    chordTones(s, 44100, 36, SOUND_square, kSquareChord, 16000, 300);

    PLOVDEMO_startMusic();
}
