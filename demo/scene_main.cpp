// scene_main.cpp -- the main scene: raster bars behind a scroller bent by two
// sine waves, a cloud of additive sine dots, a rotating line-drawn icon, and
// the overlays with the bouncing title.
#include "demo/plovdemo.h"

#include "core/list.h"
#include "core/random.h"
#include "effects/distx.h"
#include "effects/disty.h"
#include "effects/raster.h"
#include "effects/sinedots.h"
#include "image/img.h"
#include "image/rgb888.h"
#include "vector/lfont.h"
#include "vector/scroll.h"

// Draws coloured, waving text, a cloud of dots and a turning icon into the shared screen, then the
// overlays, and presents the result. The text passes through two strips: glyphs are drawn and
// coloured in textImage, waveX bends them into waveY's strip, and waveY bends that onto the
// screen. The scroller, its strips and its waves survive between runs, so the text carries on
// where it stopped, while the dots are made by each start and released by the matching end.
IMG      *textImage = nullptr;
IMG      *rasterImage = nullptr;
SCROLL   *scroller = nullptr;
DISTX    *waveX = nullptr;
DISTY    *waveY = nullptr;
SINEDOTS *sineDots = nullptr;
int32_t   iconIndex = 0;

// Read as one endless line: the line feeds and the picture codes 8, 9 and 11
// are drawn as cells of the bitmap font like every other character.
const char PLOVDEMO_scrollText[] =
    "\n\n"
    "                                \n"
    "                                \n"
    "\t\t\t\t\t\t\t\t\t\t\t\t        \n"
    "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b"
    "        \n"
    "\v\v\v\v\v\v\v\v\v\v\v\v        \n"
    "PLOVDEMO       \n"
    "WINTER SOLSTICE 2026 \n"
    "        \n"
    "PRESS KEYS:  \n"
    "1: SCROLL \n"
    "4: RASTERS \n"
    "5: 30 F.P.S. \n"
    "6: 60 F.P.S. \n"
    "8: FRAMES PER SECOND (F.P.S.) \n"
    "0: MUTE MUSIC \n"
    "ESC: EXIT \n"
    "SPACE: NEXT PART \n"
    "F: FADE ON/OFF \n"
    "B: BLURR ON/OFF \n"
    "G: GLARE ON/OFF \n"
    "P: PAUSE DEMO \n"
    "W: CLEAR MODE \n"
    "Q: WHITE/BLACK BACKGROUND \n"
    "        \n"
    "EVERY PIXEL YOU SEE IS DRAWN BY \n"
    "THE PROCESSOR ALONE: NO CARD, \n"
    "NO SHADERS, JUST INTEGERS AND \n"
    "A TABLE OF 1024 SINES. \n"
    "THE MUSIC IS MADE AT START-UP \n"
    "FROM 96 LITTLE TONES, AND EACH \n"
    "PART LOOPS A NEW SECOND OF IT. \n"
    "        \n"
    "THIS ONE GOES OUT TO EVERYONE \n"
    "WHO EVER STAYED UP ALL NIGHT \n"
    "TO MAKE A FEW DOTS DANCE. \n"
    "        \n"
    "GREETINGS FLY TO ALL CODERS, \n"
    "PIXEL PUSHERS AND TRACKER \n"
    "HEADS OUT THERE - KEEP THE \n"
    "SCENE ALIVE! \n"
    "        \n"
    "CODE, PIXELS AND TONES: \n"
    "THE PLOVDEMO CREW, 2026. \n"
    "        \n"
    "!\"#$%&'()*+,-./0123456789 \n"
    "                      ";

namespace {

constexpr int32_t kRasterSpeed = -0x20000;  // -2.0 entries per frame, 16.16
constexpr int32_t kStripWidth = 512;
constexpr int32_t kStripHeight = 16;
constexpr int32_t kDotCount = 16384;

// A random value of -4..-1 or 1..4: the magnitude is drawn before the sign.
int32_t randomStep() {
    // Two statements fix the order of the draws, which a single expression would leave open. Draws
    // of 6 and then 0 give magnitude 3 and sign -1, so -3. The result is never 0, so no step
    // stands still.
    const int32_t magnitude = RANDOM_rand15() % 4 + 1;
    const int32_t sign = 2 * (RANDOM_rand15() % 2) - 1;
    return magnitude * sign;
}

}  // namespace

void PLOVDEMO_setupRasters() {
    // At two entries a frame the 6144 colours take 3072 frames to come round, slightly longer than
    // a full run of 3000.
    if (rasterTable) rasterTable->speed = kRasterSpeed;
}

void PLOVDEMO_drawRasters() {
    // This fills only rasterImage; the bands reach the screen through the letters in
    // PLOVDEMO_drawScroller. With the rasters switched off the image keeps its last rows, so the
    // text stays coloured but the bands stop moving.
    RASTER_step(rasterTable);
    RASTER_drawRows(rasterTable, rasterImage);
}

void PLOVDEMO_setupScroller() {
    // Everything below is made on the first run only, so later starts take no amplitude draws
    // here. The strips come first because the scroller and waveX are handed their pointers.
    if (!textImage) {
        textImage = IMG_new();
        IMG_setSize(textImage, kStripWidth, kStripHeight);
    }
    if (!rasterImage) {
        rasterImage = IMG_new();
        IMG_setSize(rasterImage, kStripWidth, kStripHeight);
    }
    if (!scroller) {
        scroller = SCROLL_new();
        SCROLL_setText(scroller, PLOVDEMO_scrollText, bitmapFont, textImage);
        if (scroller) scroller->speed = 3;
    }
    if (!waveX) {
        waveX = DISTX_new();
        if (waveX) {
            waveX->source = textImage;
            // Between 32 and 63, drawn once and kept for all later runs; waveY draws its own in
            // the same way.
            waveX->amplitude = 32 + RANDOM_rand15() % 32;
            waveX->x = -128;
            waveX->y = 0;
            waveX->wave.increment = 3;
            waveX->wave.speed = 25;
        }
    }
    if (!waveY) {
        waveY = DISTY_new();
        if (waveY) {
            // waveY needs a strip apart from textImage, since waveX reads one while writing the
            // other. It is reachable only through waveY->source.
            IMG *strip = IMG_new();
            IMG_setSize(strip, kStripWidth, kStripHeight);
            waveY->source = strip;
            waveY->amplitude = 32 + RANDOM_rand15() % 32;
            waveY->x = 0;
            waveY->y = 160;
            waveY->wave.increment = 3;
            waveY->wave.speed = 25;
        }
    }
}

void PLOVDEMO_drawScroller() {
    if (!scroller || !waveX || !waveY) return;
    // Both strips are emptied first, or the letters of the previous frame would remain under the
    // new ones.
    IMG_clear(textImage, 0);
    IMG_clear(waveY->source, 0);
    SCROLL_step(scroller);
    SCROLL_draw(scroller);
    // White glyphs take their row's band colour; the background stays 0.
    IMG_and(rasterImage, textImage);
    DISTX_draw(waveX, waveY->source);
    DISTX_step(waveX);
    DISTY_draw(waveY, screen);
    DISTY_step(waveY);
}

void PLOVDEMO_startMainScene() {
    // A grey of 64 to 127 per channel: a masked draw of 5 gives 69, so 0x454545. It takes effect
    // only if keys select clear mode 3 and turn the trails on, as this start sets neither.
    fadeStep = static_cast<uint32_t>((RANDOM_rand15() & 63) + 64) * 0x010101u;
    glowOn = 0;
    blurOn = 0;
    trailsOn = 0;
    clearMode = 0;

    sineDots = SINEDOTS_new();
    SINEDOTS_setCount(sineDots, kDotCount);
    const int32_t dotSource = PLOVDEMO_paletteColor(RANDOM_next30() % paletteColors);
    // Only a faint remainder is kept, a channel of 0xFF coming down to 7, so that many dots can
    // add up on one pixel before it is full.
    const uint32_t dotColor = RGB888_sub(static_cast<uint32_t>(dotSource), 0xF8F8F8);
    if (sineDots) {
        sineDots->color = dotColor;
        for (int32_t wave = 0; wave < 3; ++wave) {
            sineDots->steps[wave].x = randomStep();
            sineDots->steps[wave].y = randomStep();
        }
    }

    PLOVDEMO_setupRasters();
    PLOVDEMO_setupScroller();

    const int32_t icons = iconFont && iconFont->glyphs ? iconFont->glyphs->count : 0;
    // Drawn even when there is no icon font, so the generator's sequence does not depend on it.
    // The test on icons also avoids a division by zero; with 87 icons a draw of 100 picks 100 % 87
    // = 13.
    const int32_t pick = RANDOM_next30();
    iconIndex = icons > 0 ? pick % icons : 0;

    // The music starts before the fade, so the old picture darkens under the new sound; the logo
    // scene fades first.
    PLOVDEMO_startMusic();
    PLOVDEMO_fadeOut();
}

void PLOVDEMO_mainFrame(int32_t n) {
    // The bands must be stepped before the scroller, which colours its letters from them in the
    // same frame.
    if (rastersOn) PLOVDEMO_drawRasters();
    if (scrollerOn) PLOVDEMO_drawScroller();
    SINEDOTS_step(sineDots);
    SINEDOTS_draw(sineDots, screen);
    if (iconFont) {
        iconFont->character = iconIndex;
        // n counts down from 3000 to 1, so the angle falls by one each frame.
        iconFont->angle = n;
        PLOVDEMO_setPoint(iconFont->scale, 4, 4);
        PLOVDEMO_setPoint(iconFont->position, 128, 42);
        LFONT_drawCharRandomColor(iconFont);
    }
    PLOVDEMO_drawPointer();
    PLOVDEMO_drawRate();
    PLOVDEMO_drawTitle();
    // Presenting comes last because it also clears or fades the screen for the next frame.
    PLOVDEMO_present();
}

// Also reached when space cuts the run short, as PLOVDEMO_runScene calls it after the frame loop
// either way.
void PLOVDEMO_endMainScene() { SINEDOTS_delete(&sineDots); }

void PLOVDEMO_mainScene() { PLOVDEMO_runScene(PLOVDEMO_sceneById(sceneMain)); }
