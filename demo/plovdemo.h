// plovdemo.h -- the show: start-up, the endless scene loop, key commands,
// presentation and overlays, the three scenes and the music recipe. Its state
// is global and visible here so that tests can drive single routines. The
// routines live by topic: show.cpp (main routine, scene loop, frame skeleton,
// keys, pause, fade), startup.cpp (start-up and the tone bank), present.cpp
// (presentation and overlays), scene_main.cpp, scene_ball.cpp, scene_logo.cpp,
// music.cpp (a scene start's music).
#pragma once
#include <cstdint>

struct BALL3D;
struct DISTX;
struct DISTY;
struct FONT;
struct FPS;
struct GENTLE;
struct IMG;
struct LFONT;
struct LOGOFLY;
struct MOUSE;
struct MUSIC;
struct OBJ2D;
struct RASTER;
struct SAM;
struct SAMDRAW;
struct SAMPLE;
struct SCROLL;
struct SINEDOTS;
struct VEC2D;
struct WINDPY;
struct WINKBD;
struct WINPTR;
struct WINSND;

// Display configuration: the size of every full-screen image.
extern int32_t width;   // WINDPY_clientSize
extern int32_t height;  // WINDPY_clientSize

// Switches and settings; keys change them, scene starts reset some of them.
extern uint8_t  scrollerOn;     // key 1
extern uint8_t  rastersOn;      // key 4
extern uint8_t  trailsOn;       // key F; clear mode 3 fades only while on
extern uint32_t fadeStep;       // grey 0xLLLLLL added or subtracted per frame in clear mode 3
extern uint8_t  showRate;       // key 8
extern uint8_t  blurOn;         // key B
extern uint8_t  glowOn;         // key G
extern uint8_t  clearMode;      // 0..3, key W
extern uint32_t clearColor;     // 0x000000 or 0xFFFFFF, key Q
extern uint8_t  musicOff;       // key 0: scene starts keep the current second looping
                                // key M mutes the sound output: sound->muted (WINSND_setMuted)
extern uint8_t  paused;         // key P
extern uint8_t  skipRequested;  // space; the scene loop clears it
// Key E and the programs' --gentle (set before the show starts): the picture
// shown is eased wherever a large area would jump in brightness (image/gentle.h).
// It changes only what is shown: nothing the show draws, draws at random or plays.
extern uint8_t  gentleOn;
extern GENTLE  *gentle;         // made when the mode is first on; its last shown frame

// Which scene runs: start-up sets sceneStartUp, each scene its own value as
// its first step (before its switches, music and fade), and the value stays
// until the next scene starts. Nothing in the show reads it: it tells whoever
// watches the show run (tests, the recorder) which scene a frame or a sound
// start belongs to, so that they need not guess it from other state.
// The ids are 1, 2, 3... in the order of PLOVDEMO_scenes below.
constexpr int32_t sceneStartUp = 0;  // start-up, before the first scene
constexpr int32_t sceneMain = 1;
constexpr int32_t sceneBall = 2;
constexpr int32_t sceneLogo = 3;
extern int32_t currentScene;

// Long-lived objects made by PLOVDEMO_init, in the order of creation.
extern WINDPY  *display;
extern WINKBD  *keyboard;
extern WINSND  *sound;
extern WINPTR  *pointer;
extern IMG     *screen;       // the one image every scene and overlay draws into
extern IMG     *logoPicture;  // 128x64, inverted: black lettering on white
extern IMG     *glowImage;    // the screen after the glow, while the glow is on
extern IMG     *blurImage;    // the glow stage (or the screen) after the blur, while the blur is on
constexpr int32_t paletteColors = 1536;
extern SAMPLE  *palette;      // paletteColors colours once around the hue circle
extern RASTER  *rasterTable;  // 6144 colours: each palette colour four times
extern FONT    *bitmapFont;   // 16x16 cells, the scroller's font
extern LFONT   *lineFont;     // wire font: rate overlay, title, flying logo
extern LFONT   *iconFont;     // 87 drawings centred on their own origin
extern LOGOFLY *flyingLogo;
extern MOUSE   *mouseCursor;
extern FPS     *framePacer;

// Main scene objects: the scroller and its waves are made once, the dots per scene.
extern IMG      *textImage;    // 512x16 strip the scroller draws into
extern IMG      *rasterImage;  // 512x16, one colour per row
extern SCROLL   *scroller;
extern DISTX    *waveX;        // text image -> waveY's own strip
extern DISTY    *waveY;        // its own strip -> screen
extern SINEDOTS *sineDots;
extern int32_t   iconIndex;    // which icon this main scene shows

// Ball scene.
extern BALL3D *ball;

// Logo scene: a 64x64 net of points, spacing 6, under two travelling waves.
constexpr int32_t meshColumns = 64;
constexpr int32_t meshRows = 64;
constexpr int32_t meshSpacing = 6;
constexpr int32_t meshGridSize = 256;  // the point tables could hold a 256x256 grid
extern OBJ2D  *masterMesh;
extern OBJ2D  *workingMesh;
extern int32_t phaseA, speedA, amplitudeA, stepA;
extern int32_t phaseB, speedB, amplitudeB, stepB;
extern int32_t meshX[meshGridSize][meshGridSize];  // [row][column]
extern int32_t meshY[meshGridSize][meshGridSize];

// Tone bank and music.
extern MUSIC   *music;
extern SAM     *toneSam;     // hands each tone to the waveform view
extern SAMDRAW *toneView;
extern SAMPLE  *toneScratch; // reused across tones; its tails are added on purpose

// The scroll text: one endless line in the bitmap font, control codes drawn as cells.
extern const char PLOVDEMO_scrollText[];

[[noreturn]] void PLOVDEMO_main();
void PLOVDEMO_init();
void PLOVDEMO_handleKey(WINKBD *keyboardRecord);  // may end the process
void PLOVDEMO_fadeOut();
void PLOVDEMO_pause();

// A scene's frames, the counter from first down to last, both included, each
// through PLOVDEMO_runFrame; ends early when space ends the scene.
void PLOVDEMO_runFrames(int32_t first, int32_t last, void (*drawFrame)(int32_t n));
// One frame of the skeleton every scene shares: start the frame timer, draw
// frame n with drawFrame, poll the keyboard and act on the key, then end the
// frame and sleep out its period. False when space ended the scene: that frame
// is neither counted nor slept out, and skipRequested is clear again.
bool PLOVDEMO_runFrame(void (*drawFrame)(int32_t n), int32_t n);

// Each scene's own routines, one file each (scene_main.cpp, ...). A start sets
// the scene's switches, music and fade; a frame draws the scene and its
// overlays into the screen and presents it, n being the scene's frame counter
// (the logo frame does not use it); an end releases what the start made.
void PLOVDEMO_startMainScene();  // makes the scene's sine dots
void PLOVDEMO_startBallScene();
void PLOVDEMO_startLogoScene();
void PLOVDEMO_mainFrame(int32_t n);
void PLOVDEMO_ballFrame(int32_t n);
void PLOVDEMO_logoFrame(int32_t n);
void PLOVDEMO_endMainScene();    // frees the sine dots
// One run of each scene, as the loop calls them: the scene's row of
// PLOVDEMO_scenes through PLOVDEMO_runScene.
void PLOVDEMO_mainScene();
void PLOVDEMO_ballScene();
void PLOVDEMO_logoScene();

// A scene of the loop. PLOVDEMO_main runs the rows in order, round and round
// from firstScene's: a row with odds 0 always runs and draws nothing from the
// generator; any other runs when RANDOM_next30() & odds is 0, drawn where the
// loop reaches it. A new scene is its file (its start, frame and run, as
// scene_ball.cpp has them), an id above and a row here; the command lines and
// the page's scene list read the rows.
struct SCENE {
    int32_t     id;          // currentScene while it runs: its row's index + 1
    const char *name;        // lower-case word for command lines and the page
    const char *label;       // what the page's scene chooser calls it ("the balls")
    int32_t     odds;        // mask of the draw that lets it run; 0: always, no draw
    int32_t     frames;      // counted frames of a run no key cuts short
    int32_t     last;        // the frame counter runs from last + frames - 1 down to last
    void      (*start)();
    void      (*frame)(int32_t n);
    void      (*end)();      // null: nothing to release
    void      (*run)();      // one run of the scene: PLOVDEMO_runScene on this row
};

inline constexpr SCENE PLOVDEMO_scenes[] = {
    {sceneMain, "main", "the main scene", 0, 3000, 1, PLOVDEMO_startMainScene, PLOVDEMO_mainFrame, PLOVDEMO_endMainScene,
     PLOVDEMO_mainScene},
    {sceneBall, "ball", "the balls", 63, 750, 1, PLOVDEMO_startBallScene, PLOVDEMO_ballFrame, nullptr, PLOVDEMO_ballScene},
    {sceneLogo, "logo", "the mesh and logo", 127, 501, 0, PLOVDEMO_startLogoScene, PLOVDEMO_logoFrame, nullptr,
     PLOVDEMO_logoScene},
};
constexpr int32_t PLOVDEMO_sceneCount = static_cast<int32_t>(sizeof PLOVDEMO_scenes / sizeof PLOVDEMO_scenes[0]);
// Arrays indexed by currentScene have this many entries (start-up is 0).
constexpr int32_t PLOVDEMO_sceneIds = PLOVDEMO_sceneCount + 1;

// The row of an id, or of a name; null when there is none.
const SCENE *PLOVDEMO_sceneById(int32_t id);
const SCENE *PLOVDEMO_sceneByName(const char *name);
// The first counter value of a scene's frames.
constexpr int32_t PLOVDEMO_firstFrame(const SCENE &scene) { return scene.last + scene.frames - 1; }
// A scene's run: currentScene, its start, its frames through PLOVDEMO_runFrames, its end.
void PLOVDEMO_runScene(const SCENE *scene);

// The scene PLOVDEMO_main runs first, after start-up: sceneMain unless a host
// chose another before the show started. That scene runs whatever its odds,
// and the loop goes on from the row after it, so any other first scene draws
// other values from the generator from then on than the show without it.
extern int32_t firstScene;
// Sets firstScene; false (and unchanged) for an id with no row.
bool PLOVDEMO_setFirstScene(int32_t id);
// The frame rate start-up gives the pacer, 30 unless set before the show
// starts (the screensaver's settings); keys 5 and 6 change it as ever.
extern int32_t startRate;
// Sets startRate; false (and unchanged) for anything but 30 or 60.
bool PLOVDEMO_setStartRate(int32_t rate);
// The rows' names in order, joined by '|' ("main|ball|logo"), for a command
// line's messages; static.
const char *PLOVDEMO_sceneNames();

void PLOVDEMO_present();
void PLOVDEMO_drawRate();
void PLOVDEMO_drawTitle();
void PLOVDEMO_drawPointer();

void PLOVDEMO_setupScroller();
void PLOVDEMO_drawScroller();
void PLOVDEMO_setupRasters();
void PLOVDEMO_drawRasters();

void PLOVDEMO_setupMesh();
void PLOVDEMO_drawMesh();
void PLOVDEMO_updateMesh();

void PLOVDEMO_buildInstruments();
void PLOVDEMO_startMusic();
void PLOVDEMO_varyMusic();

// Palette entry index mod the palette's count, negative indices too.
int32_t PLOVDEMO_paletteColor(int64_t index);
// Sets a point's x and y; a null point is left alone.
void PLOVDEMO_setPoint(VEC2D *point, int32_t x, int32_t y);
