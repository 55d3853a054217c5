// present.cpp -- the end of every frame: the optional glow and blur, the copy
// into the window, the clear or fade that prepares the next frame, and the
// overlays drawn before it (frame rate, bouncing title, mouse cursor).
#include "demo/plovdemo.h"

#include "core/sine.h"
#include "core/wrap.h"
#include "demo/fps.h"
#include "image/gentle.h"
#include "image/img.h"
#include "image/imgfx.h"
#include "platform/mouse.h"
#include "platform/windpy.h"
#include "platform/winptr.h"
#include "vector/lfont.h"
#include "vector/vec2d.h"

uint8_t gentleOn = 0;
GENTLE *gentle = nullptr;

namespace {

// The title: letters at rest on y 240 hop by up to 31 pixels, neighbours 32
// sine steps and 64 palette steps apart.
constexpr char     kTitle[4] = {'P', 'L', 'O', 'V'};
constexpr int32_t  kTitleOffsets[4] = {96, 64, 32, 0};
constexpr int32_t  kTitleColors[4] = {192, 128, 64, 0};
constexpr int32_t  kTitleX = 176;
constexpr int32_t  kTitleBaseY = 240;
constexpr int32_t  kRateX = 128;  // frame counter pen

}  // namespace

void PLOVDEMO_present() {
    // The filters change only what is shown, never what the next frame builds
    // on. A filter that is off passes its input on instead of copying it into
    // its work image: what is shown is the same, and nothing else reads the
    // work images (each filter rewrites all of its image before it is shown).
    const IMG *shown = screen;
    if (glowOn) {
        IMGFX_glow3(shown, glowImage, 3);
        shown = glowImage;
    }
    if (blurOn) {
        IMGFX_smooth5(shown, blurImage);
        shown = blurImage;
    }
    // The gentle mode shows its own eased picture while a large area jumps, and
    // the drawn one untouched otherwise; either way the screen is cleared below
    // as without it.
    if (gentleOn) {
        if (!gentle) gentle = GENTLE_new(screen ? screen->width : 0, screen ? screen->height : 0);
        if (gentle) shown = GENTLE_ease(gentle, shown, framePacer ? framePacer->targetRate : 30);
    }
    // Clear modes 0 to 2 clear the screen while it is being read for the
    // window, when it is the picture shown.
    if (shown == screen && clearMode <= 2) {
        WINDPY_presentAndClear(display, screen, clearMode == 0 ? 0x000000 : clearMode == 1 ? 0xFFFFFF : clearColor);
        return;
    }
    WINDPY_present(display, shown);

    switch (clearMode) {
    case 0: IMG_clear(screen, 0x000000); break;
    case 1: IMG_clear(screen, 0xFFFFFF); break;
    case 2: IMG_clear(screen, clearColor); break;
    default:
        if (!trailsOn) break;
        if (clearColor == 0xFFFFFF) IMG_addColor(screen, fadeStep);
        else IMG_subColor(screen, fadeStep);
        break;
    }
}

void PLOVDEMO_drawRate() {
    if (!showRate || !lineFont) return;
    PLOVDEMO_setPoint(lineFont->scale, 1, 1);
    lineFont->angle = 0;
    PLOVDEMO_setPoint(lineFont->position, 0, 0);
    lineFont->target = screen;
    LFONT_drawHexByte(lineFont, framePacer ? framePacer->shownRate & 0xFF : 0);
    LFONT_drawString(lineFont, "fps");
    PLOVDEMO_setPoint(lineFont->position, kRateX, 0);
    LFONT_drawHex32(lineFont, framePacer ? framePacer->frameCount : 0);
}

void PLOVDEMO_drawTitle() {
    if (!lineFont) return;
    const int32_t c = framePacer ? framePacer->frameCount : 0;
    lineFont->angle = 0;
    PLOVDEMO_setPoint(lineFont->scale, 1, 1);
    if (lineFont->position) lineFont->position->x = kTitleX;
    for (int32_t k = 0; k < 4; ++k) {
        const uint32_t color = static_cast<uint32_t>(PLOVDEMO_paletteColor(int64_t{c} + kTitleColors[k]));
        // Mask 511 keeps to the table's positive half: a lift of 0 to 31 pixels.
        const int32_t phase = wrapAdd(wrapMul(c, 17), kTitleOffsets[k]) & 511;
        if (lineFont->position) lineFont->position->y = kTitleBaseY - (SINE_table[phase] >> 10);
        lineFont->character = kTitle[k];
        // Each letter is drawn in its colour and the whole font is left in the
        // last letter's, which the next frame's rate overlay draws with: the
        // font takes it glyph by glyph as they are drawn, which gives the
        // pixels of recolouring every glyph now.
        if (k < 3) {
            LFONT_drawCharInColor(lineFont, color);
        } else {
            LFONT_setColorWhenDrawn(lineFont, color);
            LFONT_drawChar(lineFont);
        }
    }
}

void PLOVDEMO_drawPointer() {
    WINPTR_read(pointer);
    MOUSE_update(mouseCursor);
    MOUSE_draw(mouseCursor);
}
