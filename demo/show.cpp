// show.cpp -- the spine of the show: the main routine and its endless loop
// over the scene table, the frame skeleton every scene runs, the key commands, the pause and
// the fade-out, and the switches the keys change.
#include "demo/plovdemo.h"

#include <cstdlib>
#include <cstring>

#include "core/random.h"
#include "demo/fps.h"
#include "image/gentle.h"
#include "image/img.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"
#include "sound/winsnd.h"

// Runs start-up, then scene after scene without end, each through the same chain:
// PLOVDEMO_runScene sets the scene up, PLOVDEMO_runFrames counts its frames down, and
// PLOVDEMO_runFrame draws one, handles one key and waits. Keys act by changing the global switches
// below, which the scenes and PLOVDEMO_present read on later frames. Space travels back up the
// chain as a false return, so the scene still gets its end call.
int32_t width = WINDPY_clientSize;
int32_t height = WINDPY_clientSize;

// The scene starts set trailsOn, fadeStep, blurOn, glowOn and clearMode themselves, so a key's
// change to those lasts at most until the next scene. They leave scrollerOn, rastersOn, showRate
// and clearColor as the keys set them.
uint8_t  scrollerOn = 1;
uint8_t  rastersOn = 1;
uint8_t  trailsOn = 1;
uint32_t fadeStep = 0;
uint8_t  showRate = 0;
uint8_t  blurOn = 0;
uint8_t  glowOn = 0;
uint8_t  clearMode = 0;
uint32_t clearColor = 0x000000;
uint8_t  musicOff = 0;
uint8_t  paused = 0;
uint8_t  skipRequested = 0;
int32_t  currentScene = sceneStartUp;
int32_t  firstScene = sceneMain;
int32_t  startRate = 30;

namespace {
constexpr int32_t  kFadePasses = 32;
constexpr uint32_t kFadeOutStep = 0x808080;

// Checked at compile time because PLOVDEMO_sceneById and PLOVDEMO_main turn an id into a row by
// subtracting 1.
constexpr bool idsFollowTheRows() {
    for (int32_t i = 0; i < PLOVDEMO_sceneCount; ++i)
        if (PLOVDEMO_scenes[i].id != i + 1) return false;
    return true;
}
static_assert(idsFollowTheRows(), "a scene's id is its row's index + 1");
// Without a chosen first scene the loop is the plain one from its first row.
static_assert(PLOVDEMO_scenes[0].id == sceneMain && PLOVDEMO_scenes[0].odds == 0);
}  // namespace

void PLOVDEMO_main() {
    PLOVDEMO_init();
    const SCENE *first = PLOVDEMO_sceneById(firstScene);
    int32_t row = first ? first->id - 1 : 0;
    // The first scene runs without a draw. With sceneBall chosen, row 1 runs here and the loop
    // goes on with row 2, then 0.
    PLOVDEMO_scenes[row].run();
    for (;;) {
        row = (row + 1) % PLOVDEMO_sceneCount;
        const SCENE &scene = PLOVDEMO_scenes[row];
        // The test for 0 comes first so that an unconditional scene uses up no random number. Odds
        // of 63 let a scene run about once in 64 visits, 127 once in 128.
        if (scene.odds == 0 || (RANDOM_next30() & scene.odds) == 0) scene.run();
    }
}

const char *PLOVDEMO_sceneNames() {
    static char names[PLOVDEMO_sceneCount * 16] = "";
    // Filled on the first call; later calls find it filled and return the same buffer. The size
    // passed to strncat leaves room for the terminating zero, so names that outgrew the buffer
    // would be cut off.
    if (names[0] == 0)
        for (const SCENE &scene : PLOVDEMO_scenes) {
            if (names[0] != 0) std::strncat(names, "|", sizeof names - std::strlen(names) - 1);
            std::strncat(names, scene.name, sizeof names - std::strlen(names) - 1);
        }
    return names;
}

bool PLOVDEMO_setFirstScene(int32_t id) {
    // sceneStartUp is refused too, as it has no row. PLOVDEMO_main reads firstScene once, so a
    // later change has no effect.
    if (!PLOVDEMO_sceneById(id)) return false;
    firstScene = id;
    return true;
}

bool PLOVDEMO_setStartRate(int32_t rate) {
    if (rate != 30 && rate != 60) return false;
    startRate = rate;
    return true;
}

const SCENE *PLOVDEMO_sceneById(int32_t id) {
    return id >= 1 && id <= PLOVDEMO_sceneCount ? &PLOVDEMO_scenes[id - 1] : nullptr;
}

const SCENE *PLOVDEMO_sceneByName(const char *name) {
    if (!name) return nullptr;
    for (const SCENE &scene : PLOVDEMO_scenes)
        if (std::strcmp(scene.name, name) == 0) return &scene;
    return nullptr;
}

void PLOVDEMO_runScene(const SCENE *scene) {
    if (!scene) return;
    currentScene = scene->id;
    scene->start();
    // The counter includes both ends: the logo scene's 501 frames run from 0 + 501 - 1 = 500 down
    // to 0.
    PLOVDEMO_runFrames(PLOVDEMO_firstFrame(*scene), scene->last, scene->frame);
    if (scene->end) scene->end();
}

void PLOVDEMO_runFrames(int32_t first, int32_t last, void (*drawFrame)(int32_t)) {
    for (int32_t n = first; n >= last; --n)
        if (!PLOVDEMO_runFrame(drawFrame, n)) return;
}

bool PLOVDEMO_runFrame(void (*drawFrame)(int32_t), int32_t n) {
    FPS_beginFrame(framePacer);
    drawFrame(n);
    WINKBD_poll(keyboard);
    // Keys are handled after the frame is presented, so a changed switch shows from the next one.
    // A pause is spent inside this call, within the current frame.
    PLOVDEMO_handleKey(keyboard);
    if (skipRequested) {
        // The frame that saw space is neither counted nor slept out.
        skipRequested = 0;
        return false;
    }
    FPS_endFrame(framePacer);
    FPS_sleep(framePacer);
    return true;
}

void PLOVDEMO_handleKey(WINKBD *keyboardRecord) {
    uint8_t *buffer = keyboardRecord ? keyboardRecord->keyBuffer : nullptr;
    // Copied out before the slot is emptied below, so that one press is not acted on again by the
    // next call.
    const uint8_t character = buffer ? buffer[0] : 0;
    // The only pump of the show: a key it delivers is acted on next frame.
    WINMAIN_pumpMessage();
    if (buffer) buffer[0] = 0;
    switch (character) {
    case 27:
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
    case 'E':
        gentleOn ^= 1;
        GENTLE_reset(gentle);
        break;
    case 'F': trailsOn ^= 1; break;
    case 'G': glowOn ^= 1; break;
    case 'M': if (sound) WINSND_setMuted(sound, !sound->muted); break;
    case 'P':
        paused ^= 1;
        PLOVDEMO_pause();
        break;
    case 'Q': clearColor ^= 0xFFFFFF; break;
    // The mask wraps mode 3 back to 0.
    case 'W': clearMode = static_cast<uint8_t>((clearMode + 1) & 3); break;
    default: break;
    }
}

void PLOVDEMO_pause() {
    // P is handled here too: the inner PLOVDEMO_handleKey clears paused, its nested call to this
    // routine returns at once, and this loop ends. Other keys still work meanwhile; space is
    // remembered and ends the scene once the pause is over.
    while (paused) {
        WINKBD_poll(keyboard);
        PLOVDEMO_handleKey(keyboard);
    }
}

void PLOVDEMO_fadeOut() {
    // These passes bypass the frame skeleton: they poll no keys, add nothing to the pacer's count
    // and do not sleep out a frame period. The subtraction changes the screen image itself, so the
    // next scene starts from what the fade leaves.
    for (int32_t pass = 0; pass < kFadePasses; ++pass) {
        IMG_subColor(screen, kFadeOutStep);
        WINDPY_present(display, screen);
    }
}
