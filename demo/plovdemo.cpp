// plovdemo.cpp -- the show: start-up, the scene loop and its frame skeleton,
// key commands, presentation and overlays, the three scenes, the music recipe.
// Every random draw below happens in a fixed place and order: one draw more or
// less anywhere changes every scene that follows.
#include "demo/plovdemo.h"

#include <cstdlib>

#include "assets/assets.h"
#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "demo/fps.h"
#include "effects/ball3d.h"
#include "effects/distx.h"
#include "effects/disty.h"
#include "effects/raster.h"
#include "effects/sinedots.h"
#include "image/img.h"
#include "image/imgfx.h"
#include "image/rgb888.h"
#include "platform/mouse.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"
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
#include "vector/scroll.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

// Runs the show: start-up builds the pictures, fonts, colours and tones, then an endless loop
// plays scenes whose drawing functions paint into one shared picture. A scene's start sets the
// switches and makes its random draws; the frame skeleton then draws, takes a key and sleeps out
// the period. Presentation closes a frame by showing the picture and then clearing or fading it
// for the next one, so it has to follow all other drawing. The state lives in the globals below,
// which keys can change while a scene runs.
int32_t width = 256;
int32_t height = 256;

uint8_t  scrollerOn = 1;
uint8_t  rastersOn = 1;
uint8_t  trailsOn = 1;
// Amount per colour channel by which clear mode 3 fades the old picture each frame, the same value
// in all three bytes. Scene starts choose it.
uint32_t fadeStep = 0;
uint8_t  showRate = 0;
uint8_t  blurOn = 0;
uint8_t  glowOn = 0;
// 0 clears to black, 1 to white, 2 to clearColor; 3 keeps the picture and fades it while trailsOn
// is set. Every scene start sets it again, so a choice made with W lasts until the next scene.
uint8_t  clearMode = 0;
uint32_t clearColor = 0x000000;
uint8_t  musicOff = 0;
uint8_t  paused = 0;
// Set by space and taken back by PLOVDEMO_runFrame, so one press ends one scene.
uint8_t  skipRequested = 0;
int32_t  currentScene = sceneStartUp;

WINDPY  *display = nullptr;
WINKBD  *keyboard = nullptr;
WINSND  *sound = nullptr;
WINPTR  *pointer = nullptr;
IMG     *screen = nullptr;
IMG     *logoPicture = nullptr;
// The two work pictures carry the filters of PLOVDEMO_present: glow goes from screen to workA,
// blur from workA to workB.
IMG     *workA = nullptr;
IMG     *workB = nullptr;
SAMPLE  *palette = nullptr;
RASTER  *rasterTable = nullptr;
FONT    *bitmapFont = nullptr;
LFONT   *lineFont = nullptr;
LFONT   *iconFont = nullptr;
LOGOFLY *flyingLogo = nullptr;
MOUSE   *mouseCursor = nullptr;
FPS     *framePacer = nullptr;

IMG      *textImage = nullptr;
// Holds the colour bands for the scroller's letters. It is not cleared between frames, so with the
// rasters switched off the letters keep the last bands drawn.
IMG      *rasterImage = nullptr;
SCROLL   *scroller = nullptr;
DISTX    *waveX = nullptr;
DISTY    *waveY = nullptr;
SINEDOTS *sineDots = nullptr;
int32_t   iconIndex = 0;

BALL3D *ball = nullptr;

// The master holds the mesh's geometry from frame to frame; the working copy is overwritten from
// it before each drawing and receives the colours and placement.
OBJ2D  *masterMesh = nullptr;
OBJ2D  *workingMesh = nullptr;
int32_t phaseA = 0, speedA = 0, amplitudeA = 0, stepA = 0;
int32_t phaseB = 0, speedB = 0, amplitudeB = 0, stepB = 0;
int32_t meshX[meshGridSize][meshGridSize];
int32_t meshY[meshGridSize][meshGridSize];

MUSIC   *music = nullptr;
SAM     *toneSam = nullptr;
SAMDRAW *toneView = nullptr;
SAMPLE  *toneScratch = nullptr;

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

constexpr uint32_t kSeed = 0x3175226A;
// Six runs of 256 colours.
constexpr int32_t  kPaletteCount = 1536;
// Four entries for each of the 1536 palette colours.
constexpr int32_t  kRasterCount = 6144;
constexpr int32_t  kRasterSpeed = -0x20000;  // -2.0 entries per frame, 16.16
constexpr int32_t  kStripWidth = 512;
constexpr int32_t  kStripHeight = 16;
constexpr int32_t  kDotCount = 16384;
constexpr int32_t  kFadePasses = 32;
constexpr uint32_t kFadeOutStep = 0x808080;

// Palette runs: each of the six runs of 256 starts at a corner of the colour
// cube and moves one channel by one step per entry.
struct PaletteRun { uint32_t start; int32_t step; };
// A run ends on the colour the next one starts with: 0x00FF00 + 255 is 0x00FFFF, so entries 255
// and 256 are equal. The last run ends on the first one's start, which lets the index wrap without
// a jump in colour.
constexpr PaletteRun kPaletteRuns[6] = {
    {0x00FF00, +0x000001},  // green -> cyan
    {0x00FFFF, -0x000100},  // cyan -> blue
    {0x0000FF, +0x010000},  // blue -> magenta
    {0xFF00FF, -0x000001},  // magenta -> red
    {0xFF0000, +0x000100},  // red -> yellow
    {0xFFFF00, -0x010000},  // yellow -> green
};

// The title: letters at rest on y 240 hop by up to 31 pixels, neighbours 32
// sine steps and 64 palette steps apart.
constexpr char     kTitle[4] = {'P', 'L', 'O', 'V'};
// The first letter has the largest offset and so leads the hop. At 17 sine steps per frame, a
// distance of 32 lets each following letter trail by about two frames.
constexpr int32_t  kTitleOffsets[4] = {96, 64, 32, 0};
constexpr int32_t  kTitleColors[4] = {192, 128, 64, 0};
constexpr int32_t  kTitleX = 176;
constexpr int32_t  kTitleBaseY = 240;
constexpr int32_t  kRateX = 128;  // frame counter pen

const char kLogoText[] = "PLOV";

// A missing vector is skipped, so callers can pass a font's or mesh's vector without testing it.
void setVec(VEC2D *v, int32_t x, int32_t y) {
    if (!v) return;
    v->x = x;
    v->y = y;
}

int32_t listCount(const LIST *list) { return list ? list->count : 0; }

// Wraps any index into the palette, negative ones too: 1600 gives entry 64 and -1 gives entry
// 1535. The fallback count keeps the division valid when there is no palette.
int32_t paletteColor(int64_t index) {
    const int32_t count = palette && palette->count > 0 ? palette->count : kPaletteCount;
    int64_t i = index % count;
    if (i < 0) i += count;
    return SAMPLE_get(palette, static_cast<int32_t>(i));
}

// A random value of -4..-1 or 1..4: the magnitude is drawn before the sign.
int32_t randomStep() {
    // Two statements rather than one expression, because C++ does not fix the order in which two
    // calls in a product are made. Leaving out 0 means a step always moves.
    const int32_t magnitude = RANDOM_rand15() % 4 + 1;
    const int32_t sign = 2 * (RANDOM_rand15() % 2) - 1;
    return magnitude * sign;
}

// Runs a scene's frames through the skeleton: the counter from first down to
// last, both included, until space ends the scene.
void runFrames(int32_t first, int32_t last, void (*drawFrame)(int32_t)) {
    // The counter falls, so a drawing function that uses n as an angle or phase runs backwards
    // through it. Space leaves the loop at once, with the rest of the frames undrawn.
    for (int32_t n = first; n >= last; --n)
        if (!PLOVDEMO_runFrame(drawFrame, n)) return;
}

SAMPLE *newTone(int32_t count) {
    SAMPLE *p = SAMPLE_new();
    SAMPLE_setCount(p, count);
    return p;
}

// k must not be negative, as the remainder would then be negative too and index before the table.
// The lowest note asked for here is 24 - 12 = 12, in the sine chords.
int32_t note(int32_t k) { return SOUND_notes[k % SOUND_noteCount]; }

void decayTimes(SAMPLE *a, int32_t times) {
    for (int32_t i = 0; i < times; ++i) SOUND_decay(a);
}

// The five steps after every tone: fade it, hand it to the music, and show it
// as a waveform so the window is not still while the bank is built.
void finishTone(SAMPLE *p) {
    SOUND_decay(p);
    MUSIC_addInstrument(music, p);
    SAM_setSample(toneSam, p);
    // The view's range is set again for each tone because lengths differ, from 11025 to 88200
    // values; last is an index, hence count - 1.
    if (toneView) {
        toneView->sam = toneSam;
        toneView->first = 0;
        toneView->last = p ? p->count - 1 : 0;
    }
    SAMDRAW_drawWave(toneView);
    SAMDRAW_drawPeaks(toneView);
    WINDPY_present(display, screen);
}

// Twelve chords from note `root` on: the root into a new tone of `count`
// values, then each interval rendered into the scratch array and added, the
// whole normalised to peak - peakStep * note.
void chordTones(SAMPLE *s, int32_t count, int32_t root, void (*wave)(SAMPLE *, int32_t),
                const int32_t (&intervals)[5], int32_t peak, int32_t peakStep) {
    // The scratch array gets the same length as the tones it is added to. It is shared with the
    // rest of the bank, so its old content and length are lost here.
    SAMPLE_setCount(s, count);
    for (int32_t i = root; i < root + 12; ++i) {
        SAMPLE *p = newTone(count);
        wave(p, note(i));
        for (int32_t k : intervals) {
            wave(s, note(i + k));
            SAMPLE_add(p, s);
        }
        // Higher notes are made quieter: the sine chords go from 32000 - 400 * 24 = 22400 down to
        // 18000 at note 35.
        SAMPLE_normalize(p, peak - peakStep * i);
        finishTone(p);
    }
}

}  // namespace

// ---- scene loop, keys, pause, fade ----------------------------------------

void PLOVDEMO_main() {
    // Does not return; Escape ends the program from PLOVDEMO_handleKey. After each main scene both
    // draws are made whether or not their scene follows: low six bits of 0 call the ball scene,
    // one value in 64, and low seven bits of 0 the logo scene, one in 128.
    PLOVDEMO_init();
    for (;;) {
        PLOVDEMO_mainScene();
        if ((RANDOM_next30() & 63) == 0) PLOVDEMO_ballScene();
        if ((RANDOM_next30() & 127) == 0) PLOVDEMO_logoScene();
    }
}

void PLOVDEMO_handleKey(WINKBD *keyboardRecord) {
    // The character is copied out first, since the slot is emptied below before the switch acts on
    // it. Without a record or buffer the character is 0, which falls to the default case, but
    // messages are still pumped.
    uint8_t *buffer = keyboardRecord ? keyboardRecord->keyBuffer : nullptr;
    const uint8_t character = buffer ? buffer[0] : 0;
    // The only pump of the show: a key it delivers is acted on next frame.
    WINMAIN_pumpMessage();
    // Emptying the slot keeps a later call from acting on the same key again.
    if (buffer) buffer[0] = 0;
    switch (character) {
    case 27:
        // The fade runs before the process ends; std::exit does not return, so no break is needed.
        PLOVDEMO_fadeOut();
        std::exit(0);
    case ' ': skipRequested = 1; break;
    case '0': musicOff ^= 1; break;
    case '1': scrollerOn ^= 1; break;
    case '4': rastersOn ^= 1; break;
    case '5': if (framePacer) framePacer->targetRate = 30; break;
    case '6': if (framePacer) framePacer->targetRate = 60; break;
    case '8': showRate ^= 1; break;
    case 'B': blurOn ^= 1; break;
    case 'F': trailsOn ^= 1; break;
    case 'G': glowOn ^= 1; break;
    case 'P':
        // While paused, this function is called from PLOVDEMO_pause. A second P sets the flag to
        // 0, the nested call finds nothing to wait for, and the outer loop then ends as well.
        paused ^= 1;
        PLOVDEMO_pause();
        break;
    // Swaps black and white. It shows in clear mode 2 and also turns the direction of the fade in
    // mode 3; scene starts leave it alone.
    case 'Q': clearColor ^= 0xFFFFFF; break;
    case 'W': clearMode = static_cast<uint8_t>((clearMode + 1) & 3); break;
    default: break;
    }
}

// Works on screen itself, so the picture is lost. No pacer call is made here: the fade lasts as
// long as its 32 presentations take.
void PLOVDEMO_fadeOut() {
    for (int32_t pass = 0; pass < kFadePasses; ++pass) {
        IMG_subColor(screen, kFadeOutStep);
        WINDPY_present(display, screen);
    }
}

// Keys keep working while the show stands still: space pressed here ends the scene once the pause
// is over. frameCount does not advance meanwhile, so the title and mesh colours resume where they
// stopped. The paused frame counts the waiting as working time, so after a long pause it has
// nothing left to sleep.
void PLOVDEMO_pause() {
    while (paused) {
        WINKBD_poll(keyboard);
        PLOVDEMO_handleKey(keyboard);
    }
}

// Draws before it looks at the keys, so a key changes the following frame at the earliest. Returns
// false when the scene is to end.
bool PLOVDEMO_runFrame(void (*drawFrame)(int32_t), int32_t n) {
    FPS_beginFrame(framePacer);
    drawFrame(n);
    WINKBD_poll(keyboard);
    PLOVDEMO_handleKey(keyboard);
    if (skipRequested) {
        // The frame that saw space is neither counted nor slept out.
        skipRequested = 0;
        return false;
    }
    // The time is measured before sleeping because the sleep is computed from it: at 30 frames per
    // second the period is 33333 microseconds, so 12000 of work leave 21333, slept as 21
    // milliseconds.
    FPS_endFrame(framePacer);
    FPS_sleep(framePacer);
    return true;
}

// ---- start-up --------------------------------------------------------------

void PLOVDEMO_init() {
    // The order matters: screen has to exist before the fonts, logo, cursor and tone view store
    // its pointer, the palette before the raster table copies it, and the line font before the
    // flying logo takes it.
    currentScene = sceneStartUp;
    display = WINDPY_new();
    keyboard = WINKBD_new();
    sound = WINSND_new();
    pointer = WINPTR_new();

    screen = IMG_new();
    IMG_setSize(screen, width, height);

    // Start-up picture: the inverted logo, shown while the rest is built.
    logoPicture = IMG_parsePNM(ASSETS_logo);
    IMGFX_invert(logoPicture);
    if (logoPicture)
        IMGFX_blitAdd(logoPicture, screen, 0, 0, (width - logoPicture->width) / 2,
                      (height - logoPicture->height) / 2, logoPicture->width, logoPicture->height);
    WINDPY_present(display, screen);

    workA = IMG_new();
    IMG_setSize(workA, width, height);
    workB = IMG_new();
    IMG_setSize(workB, width, height);

    // A fixed seed gives every run the same sequence of numbers. Keys still alter the course:
    // muted music makes no draws, and a ball scene cut short makes fewer. The seed must come
    // before the raster table, whose creation already draws.
    RANDOM_seed(kSeed);

    palette = SAMPLE_new();
    SAMPLE_setCount(palette, kPaletteCount);
    // Filled only at full length, since the loops write all 1536 entries. Entry 300 is step 44 of
    // the second run: 0x00FFFF - 44 * 0x100 = 0x00D3FF.
    if (palette && palette->count == kPaletteCount)
        for (int32_t run = 0; run < 6; ++run)
            for (int32_t i = 0; i < 256; ++i)
                palette->items[run * 256 + i] =
                    static_cast<int32_t>(kPaletteRuns[run].start) + i * kPaletteRuns[run].step;

    rasterTable = RASTER_new();  // draws one value for its default speed
    RASTER_setCount(rasterTable, kRasterCount);
    // Entries 0 to 3 take palette colour 0, entries 4 to 7 colour 1, and so on; 6144 / 4 covers
    // the palette exactly once.
    if (rasterTable && rasterTable->colors && rasterTable->count == kRasterCount)
        for (int32_t i = 0; i < kRasterCount; ++i)
            rasterTable->colors[i] = static_cast<uint32_t>(SAMPLE_get(palette, i / 4));
    // Replaces the speed drawn at creation. The draw itself still counts in the random sequence.
    if (rasterTable) rasterTable->speed = kRasterSpeed;

    // Two values drawn and dropped: the draws of a second raster that is never made.
    RANDOM_rand15();
    RANDOM_rand15();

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
        setVec(lineFont->cellSize, 16, 16);
        lineFont->glyphs = wire;
        lineFont->target = screen;
    }

    // Icons: centre each drawing on its own origin so that it turns about its middle.
    LIST *icons = OBJ2D_parse(ASSETS_icons);
    for (int32_t i = listCount(icons) - 1; i >= 0; --i) {
        OBJ2D *icon = static_cast<OBJ2D *>(LIST_get(icons, i));
        if (!icon) continue;
        // Half the 16-unit cell, so the cell's middle at (8, 8) comes to lie on (0, 0).
        setVec(icon->position, -8, -8);
        OBJ2D_translate(icon);
    }
    iconFont = LFONT_new();
    if (iconFont) {
        setVec(iconFont->cellSize, 16, 16);
        iconFont->glyphs = icons;
        iconFont->target = screen;
    }

    clearColor = 0x000000;

    flyingLogo = LOGOFLY_new();
    if (flyingLogo) {
        flyingLogo->text = kLogoText;
        flyingLogo->color = 0xFFFFFF;
        flyingLogo->font = lineFont;
        flyingLogo->target = screen;
    }

    mouseCursor = MOUSE_new();
    if (mouseCursor) {
        mouseCursor->pointer = pointer;
        mouseCursor->target = screen;
        mouseCursor->picture = IMG_parsePNM(ASSETS_cursor);
    }

    // Needs the display and screen, as every finished tone is shown, and the seeded generator, as
    // it ends by starting the first music.
    PLOVDEMO_buildInstruments();

    framePacer = FPS_new();
    if (framePacer) framePacer->targetRate = 30;
}

// ---- presentation and overlays ---------------------------------------------

void PLOVDEMO_present() {
    // workA is filled in both branches because the blur reads it next. With both filters on, the
    // picture is therefore glowed first and blurred second.
    if (glowOn) IMGFX_glow3(screen, workA, 3);
    else IMG_copy(screen, workA);
    if (blurOn) IMGFX_smooth5(workA, workB);
    else IMG_copy(workA, workB);
    // The filters change only what is shown, never what the next frame builds on.
    WINDPY_present(display, (glowOn || blurOn) ? workB : screen);

    // From here on screen is prepared for the next frame. With mode 3 and trails off nothing is
    // done, so new drawing piles up on the old picture.
    switch (clearMode) {
    case 0: IMG_clear(screen, 0x000000); break;
    case 1: IMG_clear(screen, 0xFFFFFF); break;
    case 2: IMG_clear(screen, clearColor); break;
    default:
        if (!trailsOn) break;
        // On a white background old drawing fades by getting lighter, otherwise by getting darker:
        // a step of 0x101010 takes a channel of 200 to 184.
        if (clearColor == 0xFFFFFF) IMG_addColor(screen, fadeStep);
        else IMG_subColor(screen, fadeStep);
        break;
    }
}

void PLOVDEMO_drawRate() {
    if (!showRate || !lineFont) return;
    // The line font is shared with the title and the flying logo, so scale, angle and position are
    // set afresh. The colour is not: the text takes whatever colour the font was left with.
    setVec(lineFont->scale, 1, 1);
    lineFont->angle = 0;
    setVec(lineFont->position, 0, 0);
    lineFont->target = screen;
    // Two hexadecimal digits: a rate of 30 reads 1E and 60 reads 3C. The mask drops higher bits,
    // so 300 reads 2C.
    LFONT_drawHexByte(lineFont, framePacer ? framePacer->shownRate & 0xFF : 0);
    LFONT_drawString(lineFont, "fps");
    setVec(lineFont->position, kRateX, 0);
    LFONT_drawHex32(lineFont, framePacer ? framePacer->frameCount : 0);
}

void PLOVDEMO_drawTitle() {
    if (!lineFont) return;
    const int32_t c = framePacer ? framePacer->frameCount : 0;
    lineFont->angle = 0;
    setVec(lineFont->scale, 1, 1);
    if (lineFont->position) lineFont->position->x = kTitleX;
    for (int32_t k = 0; k < 4; ++k) {
        // The sum is made in 64 bits so that a frame count near the 32-bit limit cannot overflow;
        // paletteColor then wraps it.
        LFONT_setColor(lineFont, static_cast<uint32_t>(paletteColor(int64_t{c} + kTitleColors[k])));
        // Mask 511 keeps to the table's positive half: a lift of 0 to 31 pixels.
        const int32_t phase = wrapAdd(wrapMul(c, 17), kTitleOffsets[k]) & 511;
        // At frame 10 the P has phase 170 + 96 = 266, close to the top of the sine at 256, and
        // stands almost at its highest. A hop takes 512 / 17, about 30 frames. Subtracting lifts
        // the letter, as y grows downwards.
        if (lineFont->position) lineFont->position->y = kTitleBaseY - (SINE_table[phase] >> 10);
        lineFont->character = kTitle[k];
        LFONT_drawChar(lineFont);
    }
}

// The pointer is read before the cursor is updated from it, so the cursor drawn is this frame's.
void PLOVDEMO_drawPointer() {
    WINPTR_read(pointer);
    MOUSE_update(mouseCursor);
    MOUSE_draw(mouseCursor);
}

// ---- main scene ------------------------------------------------------------

void PLOVDEMO_setupRasters() {
    if (rasterTable) rasterTable->speed = kRasterSpeed;
}

// Has to run before PLOVDEMO_drawScroller, which colours its letters from rasterImage.
void PLOVDEMO_drawRasters() {
    RASTER_step(rasterTable);
    RASTER_drawRows(rasterTable, rasterImage);
}

// Each part is made on the first visit and kept, so later main scenes carry on with the same text
// and waves. The two amplitude draws therefore happen once, not at every main scene start.
void PLOVDEMO_setupScroller() {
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
            // 32 to 63 pixels.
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
            // The second wave's source is a strip of its own, into which the first wave is drawn.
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

// The text passes through a chain: scroller into textImage, bands applied there, first wave into
// the second wave's strip, second wave onto screen. If a link is missing nothing is drawn. Nothing
// else steps these objects, so key 1 stops the text and later lets it go on from the same place.
void PLOVDEMO_drawScroller() {
    if (!scroller || !waveX || !waveY) return;
    // Both strips are emptied first, or the letters and wave of the previous frame would remain
    // beneath the new ones.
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
    // A level of 64 to 127 copied into all three channels: 100 is 0x64 and becomes 0x646464. It
    // takes effect once the keys have chosen clear mode 3 and switched trails on.
    fadeStep = static_cast<uint32_t>((RANDOM_rand15() & 63) + 64) * 0x010101u;
    glowOn = 0;
    blurOn = 0;
    trailsOn = 0;
    clearMode = 0;

    sineDots = SINEDOTS_new();
    SINEDOTS_setCount(sineDots, kDotCount);
    const int32_t dotSource = paletteColor(RANDOM_next30() % kPaletteCount);
    // A full channel of 255 leaves 255 - 248 = 7, so a single dot is very dim.
    const uint32_t dotColor = RGB888_sub(static_cast<uint32_t>(dotSource), 0xF8F8F8);
    if (sineDots) {
        sineDots->color = dotColor;
        // Three waves with two steps each make 12 draws, x before y.
        for (int32_t wave = 0; wave < 3; ++wave) {
            sineDots->steps[wave].x = randomStep();
            sineDots->steps[wave].y = randomStep();
        }
    }

    PLOVDEMO_setupRasters();
    PLOVDEMO_setupScroller();

    const int32_t icons = iconFont ? listCount(iconFont->glyphs) : 0;
    const int32_t pick = RANDOM_next30();
    // The number was drawn above even if there are no icons, which keeps the later draws in place
    // and avoids a remainder by 0 here.
    iconIndex = icons > 0 ? pick % icons : 0;

    // The music starts first, so the new second is handed over before the old picture fades out.
    PLOVDEMO_startMusic();
    PLOVDEMO_fadeOut();
}

// Drawn from back to front: scroller, dots, icon, pointer, then the rate and title on top. The
// dots move with no switch of their own, while rasters and scroller stand still when switched off.
void PLOVDEMO_mainFrame(int32_t n) {
    if (rastersOn) PLOVDEMO_drawRasters();
    if (scrollerOn) PLOVDEMO_drawScroller();
    SINEDOTS_step(sineDots);
    SINEDOTS_draw(sineDots, screen);
    if (iconFont) {
        iconFont->character = iconIndex;
        iconFont->angle = n;
        setVec(iconFont->scale, 4, 4);
        setVec(iconFont->position, 128, 42);
        LFONT_drawCharRandomColor(iconFont);
    }
    PLOVDEMO_drawPointer();
    PLOVDEMO_drawRate();
    PLOVDEMO_drawTitle();
    PLOVDEMO_present();
}

void PLOVDEMO_mainScene() {
    currentScene = sceneMain;
    PLOVDEMO_startMainScene();
    runFrames(mainSceneFrames, 1, PLOVDEMO_mainFrame);
    // The dots are made anew at each main scene start, so they are released here, also when space
    // cut the scene short.
    SINEDOTS_delete(&sineDots);
}

// ---- ball scene ------------------------------------------------------------

void PLOVDEMO_startBallScene() {
    // The mask keeps every channel at 31 or less, a dark ground for the balls.
    IMG_clear(screen, static_cast<uint32_t>(RANDOM_next30()) & 0x1F1F1Fu);
    fadeStep = static_cast<uint32_t>((RANDOM_rand15() & 15) + 8) * 0x010101u;
    blurOn = 0;
    glowOn = 0;
    // Trails with clear mode 3 leave earlier balls on screen to fade out over the following
    // frames, by 8 to 23 per channel each time.
    trailsOn = 1;
    clearMode = 3;
    if (!ball) {
        ball = BALL3D_new();
        if (ball) {
            ball->target = screen;
            ball->light[0] = 10;
            ball->light[1] = 10;
            ball->light[2] = 10;
        }
    }
    PLOVDEMO_startMusic();
}

void PLOVDEMO_ballFrame(int32_t n) {
    // The colour, place and size are drawn even without a ball, so the random sequence does not
    // depend on whether it could be made.
    const uint32_t color = static_cast<uint32_t>(RANDOM_next30()) & 0x7F7F7Fu;
    const int32_t x = RANDOM_next30() % width;
    const int32_t y = RANDOM_next30() % height;
    // 0 to 127 at the width of 256.
    const int32_t radius = (RANDOM_next30() % width) / 2;
    if (ball) {
        ball->color = color;
        ball->x = x;
        ball->y = y;
        ball->radius = radius;
        BALL3D_draw(ball);
        // The light for the next frame swings on three sines.
        ball->light[0] = (SINE_table[wrapMul(5, n) & 1023] * 10) >> 15;
        // Scales a table value to about -10 to 9: 16384 * 10 >> 15 is 5. The factors 5, 3 and 7
        // make the three components swing at different speeds.
        ball->light[1] = (SINE_table[wrapMul(3, n) & 1023] * 10) >> 15;
        ball->light[2] = (SINE_table[wrapMul(7, n) & 1023] * 10) >> 15;
    }
    if (logoPicture)
        IMG_blit(logoPicture, screen, 0, 0, (width - logoPicture->width) / 2, 64,
                 logoPicture->width, logoPicture->height);
    PLOVDEMO_drawPointer();
    PLOVDEMO_drawRate();
    PLOVDEMO_present();
}

void PLOVDEMO_ballScene() {
    currentScene = sceneBall;
    PLOVDEMO_startBallScene();
    runFrames(ballSceneFrames, 1, PLOVDEMO_ballFrame);
}

// ---- logo scene ------------------------------------------------------------

void PLOVDEMO_setupMesh() {
    // Built once with two segments per grid point, one towards the next column and one towards the
    // next row. Their end points are set later by PLOVDEMO_updateMesh; the wave values below are
    // drawn anew at each visit.
    if (!masterMesh) {
        masterMesh = OBJ2D_new();
        for (int32_t i = 0; i < meshRows; ++i)
            for (int32_t j = 0; j < meshColumns; ++j) {
                OBJ2D_addSegment(masterMesh, SEG2D_new());
                OBJ2D_addSegment(masterMesh, SEG2D_new());
            }
        workingMesh = OBJ2D_clone(masterMesh);
    }
    phaseA = RANDOM_rand15() & 1023;
    speedA = (RANDOM_rand15() & 15) + 3;
    amplitudeA = (RANDOM_rand15() & 15) + 12;
    stepA = (RANDOM_rand15() & 31) + 24;
    phaseB = RANDOM_rand15() & 1023;
    speedB = (RANDOM_rand15() & 31) + 3;
    amplitudeB = (RANDOM_rand15() & 15) + 12;
    stepB = (RANDOM_rand15() & 31) + 24;
}

void PLOVDEMO_drawMesh() {
    OBJ2D_copyInto(masterMesh, workingMesh);
    if (!workingMesh) return;
    // 64 bits, so that ten times the frame count cannot overflow.
    const int64_t f = framePacer ? framePacer->frameCount : 0;
    LIST *segments = workingMesh->segments;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            // The colours move on by 10 palette entries per frame and so come round after about
            // 154 frames. The two colour rows together reach every segment of the list once.
            const uint32_t color =
                static_cast<uint32_t>(paletteColor(10 * f + (i * meshColumns) / 4 + (j * meshColumns) / 4));
            // The colour numbering pairs rows 2i and 2i + 1 of the segment list.
            SEG2D *first = static_cast<SEG2D *>(LIST_get(segments, 2 * i * meshColumns + j));
            SEG2D *second = static_cast<SEG2D *>(LIST_get(segments, (2 * i + 1) * meshColumns + j));
            if (first && first->start) first->start->color = color;
            if (second && second->start) second->start->color = color;
        }
    workingMesh->angle = 0;
    setVec(workingMesh->scale, -1, 1);  // mirrored left to right
    // Columns and the sideways shift of the rows add up to the mesh's width. As x is mirrored, the
    // origin goes half that width to the right of the middle, and the mesh extends left from it.
    setVec(workingMesh->position,
           width / 2 + (meshColumns * meshSpacing + meshRows * meshSpacing) / 2,
           height / 2 - (meshRows * meshSpacing) / 2);
    OBJ2D_draw(workingMesh, screen);
}

void PLOVDEMO_updateMesh() {
    if (!masterMesh) return;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            // One wave runs along the rows and the other along the columns. Amplitudes of at most
            // 27 each bound the combined lift to about 54 pixels.
            const int32_t waveA = SINE_table[(phaseA + stepA * i) & SINE_mask] * amplitudeA;
            const int32_t waveB = SINE_table[(phaseB + stepB * j) & SINE_mask] * amplitudeB;
            // Adding i shifts each row one spacing further than the row before, which slants the
            // grid.
            meshX[i][j] = j * meshSpacing + i * meshSpacing;
            meshY[i][j] = i * meshSpacing + ((waveA + waveB) >> 15);
        }
    // The phases advance after the points are computed; the mask wraps them at a full turn of 1024
    // steps.
    phaseA = (phaseA + speedA) & 1023;
    phaseB = (phaseB + speedB) & 1023;

    LIST *segments = masterMesh->segments;
    auto place = [segments](int32_t index, int32_t i0, int32_t j0, int32_t i1, int32_t j1) {
        SEG2D *segment = static_cast<SEG2D *>(LIST_get(segments, index));
        if (!segment || !segment->start || !segment->end) return;
        segment->start->x = meshX[i0][j0];
        segment->start->y = meshY[i0][j0];
        segment->end->x = meshX[i1][j1];
        segment->end->y = meshY[i1][j1];
    };
    // The first half of the list holds the segments along rows, the second half those along
    // columns. This is the offset of the second half.
    const int32_t vertical = meshRows * meshColumns;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            // The last point of a row or column gets a segment of its own to itself.
            if (j < meshColumns - 1) place(i * meshColumns + j, i, j, i, j + 1);
            else place(i * meshColumns + j, i, j, i, j);
            // In the last row the segment starts and ends on the same point, which keeps two
            // segments per grid point and the index formula free of gaps.
            if (i < meshRows - 1) place(vertical + i * meshColumns + j, i, j, i + 1, j);
            else place(vertical + i * meshColumns + j, i, j, i, j);
        }
}

void PLOVDEMO_startLogoScene() {
    // Fades before anything is set up, unlike the main scene, which fades last.
    PLOVDEMO_fadeOut();
    fadeStep = 0x080808;
    blurOn = 0;
    glowOn = 0;
    trailsOn = 0;
    clearMode = 0;
    PLOVDEMO_setupMesh();
    PLOVDEMO_startMusic();
}

void PLOVDEMO_logoFrame(int32_t) {
    // The mesh is drawn before it is moved, so a frame shows the points computed in the frame
    // before.
    PLOVDEMO_drawMesh();
    PLOVDEMO_updateMesh();
    PLOVDEMO_drawRate();
    LOGOFLY_draw(flyingLogo);
    LOGOFLY_step(flyingLogo);
    PLOVDEMO_present();
}

void PLOVDEMO_logoScene() {
    currentScene = sceneLogo;
    PLOVDEMO_startLogoScene();
    // Counting from one less down to 0 still gives logoSceneFrames frames; the frame function
    // ignores the counter.
    runFrames(logoSceneFrames - 1, 0, PLOVDEMO_logoFrame);
}

// ---- tone bank and music ---------------------------------------------------

void PLOVDEMO_buildInstruments() {
    music = MUSIC_new();
    // With a period of 1 every tick qualifies in PLOVDEMO_varyMusic, so each pass may choose a new
    // pattern.
    if (music) music->period = 1;
    toneSam = SAM_new();
    toneView = SAMDRAW_new();
    if (toneView) {
        toneView->image = screen;
        toneView->backgroundColour = 0x000080;
        toneView->waveColour = 0xFFFFFF;
        toneView->markColour = 0xF00000;
    }
    // The scratch array is reused by all groups below and resized where the tone length changes,
    // since layers are mixed value by value.
    SAMPLE *s = toneScratch = newTone(22050);

    // Sines with two overtones.
    for (int32_t i = 0; i <= 23; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_sine(p, a);
        // The overtones lie one and two octaves above the note, at a half and a quarter of its
        // strength.
        SOUND_sine(s, 2 * a);
        SAMPLE_shiftRight(s, 1);
        SAMPLE_add(p, s);
        SOUND_sine(s, 4 * a);
        SAMPLE_shiftRight(s, 2);
        SAMPLE_add(p, s);
        // The peak falls from 32000 to 4400 at note 23.
        SAMPLE_normalize(p, 32000 - 1200 * i);
        finishTone(p);
    }

    // Decaying sines with a noise burst.
    SAMPLE_setCount(s, 22050);
    for (int32_t i = 0; i <= 11; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_sine(p, a);
        decayTimes(p, 8);
        SOUND_noise(s, 16 * a);
        // 24 decays against 8 for the sine make the noise die away much sooner, leaving it as a
        // burst at the start.
        decayTimes(s, 24);
        SAMPLE_add(p, s);
        SAMPLE_normalize(p, 30000 - 200 * i);
        finishTone(p);
    }

    // Squares with four noise layers.
    for (int32_t i = 36; i <= 47; ++i) {
        SAMPLE *p = newTone(22050);
        const int32_t a = note(i);
        SOUND_square(p, a);
        SAMPLE_shiftRight(p, 2);
        SOUND_decay(p);
        // The two slow layers are weakened to a sixteenth and a quarter; the two fast ones below
        // keep their strength but are decayed four and five times, so they are heard mainly at the
        // start.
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
        // Decayed after the peak is set, so the tone's start is loud and the rest falls off
        // quickly.
        decayTimes(p, 4);
        finishTone(p);
    }

    // Short squares with fast noise.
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

    // Squares with octaves; where a square leaves a tail, the older content is added too.
    SAMPLE_setCount(s, 44100);
    for (int32_t i = 12; i <= 23; ++i) {
        SAMPLE *p = newTone(44100);
        const int32_t a = note(i);
        SOUND_square(p, a);
        SOUND_square(s, 2 * a);
        SAMPLE_add(p, s);
        SOUND_square(s, 4 * a);
        SAMPLE_add(p, s);
        // Gives 6000 at note 12 and 500 at note 23. The range cannot go further up with these
        // numbers, as note 24 would get a peak of 0.
        SAMPLE_normalize(p, 12000 - 500 * i);
        finishTone(p);
    }

    // Sine chords, then square chords.
    constexpr int32_t kSineChord[5] = {+4, +7, -5, -8, -12};
    chordTones(s, 88200, 24, SOUND_sine, kSineChord, 32000, 400);
    constexpr int32_t kSquareChord[5] = {+5, +9, -3, -7, -12};
    chordTones(s, 44100, 36, SOUND_square, kSquareChord, 16000, 300);

    // Comes last because the patterns are drawn from the finished bank.
    PLOVDEMO_startMusic();
}

// Mixes four patterns into the output, which still holds the previous mix: the result is (old + p1
// + p2 + p3 + p4) / 4, so what was there two starts ago is down to a sixteenth. When muted it
// returns before any random draw.
void PLOVDEMO_startMusic() {
    if (musicOff || !music) return;
    MUSIC_tick(music);
    for (int32_t pass = 0; pass < 4; ++pass) {
        PLOVDEMO_varyMusic();
        SAMPLE_add(music->output, music->pattern);
    }
    // The previous second survives at a quarter and dies away over later scenes.
    SAMPLE_divide(music->output, 4);
    // The queue gets no new entry once four are in it; the mix is still made and forms the base of
    // the next one.
    if (sound && sound->queue && sound->queue->count < 4) LIST_push(sound->queue, music->output);
    WINSND_update(sound);
}

void PLOVDEMO_varyMusic() {
    if (!music || !sound || musicOff) return;
    // The first test also protects the remainder from a period of 0. Returning here makes no draw
    // and leaves the pattern as it was.
    if (music->period <= 0 || music->tick % music->period != 0) return;
    // Values 0 to 3 choose one pattern each; 4 to 7 all give the plain beats, half of the cases.
    switch (RANDOM_next30() % 8) {
    case 0: MUSIC_patternSingle(music); break;
    case 1: MUSIC_patternSingleDecayed(music); break;
    case 2: MUSIC_patternSpaced(music); break;
    case 3: MUSIC_patternBeatsDecayed(music); break;
    default: MUSIC_patternBeats(music); break;
    }
}
