// showrun.h -- runs the whole show on the headless host in a child process, so
// that every run starts from the program's pristine globals and the show's own
// exits (Escape, a closed window) end only the child. What the run did comes
// back to the test: a hash of every presented frame, every start of a sound
// loop with the scene the show says was running, and values a probe emitted.
// Start-up makes two starts: the sound output's first quiet second, then the
// first music at the end of the tone bank.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int32_t SHOWRUN_firstSamples = 8;

struct SHOWRUN_START {
    int32_t  scene;         // the show's currentScene at the start (sceneStartUp, sceneMain, ...)
    int32_t  presents;      // frames presented before this start
    int32_t  counted;       // frames the pacer had counted, -1 before it exists
    uint32_t millis;        // virtual time of the start
    int64_t  heapBytes;     // live heap at the start
    int64_t  rssKiB;        // resident set at the start
    uint64_t soundHash;     // hash of the second that starts looping
    std::array<int16_t, SHOWRUN_firstSamples> first;  // its first samples
};

struct SHOWRUN_OPTIONS {
    std::vector<std::pair<int32_t, uint32_t>> keys;  // (presented frames, virtual key), as HEADLESS_addKey
    int32_t stopAfter = 0;       // end the run once this many frames are presented; 0: run until the show exits
    bool    hashFrames = false;  // hash every presented frame
    // Runs in the child after every present that the show itself made (not
    // after presents the probe causes); may emit values, change globals,
    // call the show's routines, add keys, and stop the run.
    void  (*probe)(int32_t frame, const uint8_t *bits) = nullptr;
    int32_t timeoutSeconds = 600;
};

struct SHOWRUN_RESULT {
    bool     complete = false;   // the child reported back
    bool     exited = false;     // the child ended with an exit status (not a signal)
    int32_t  status = -1;        // that exit status
    bool     stoppedByRun = false;  // ended by stopAfter or SHOWRUN_stop, not by the show
    int32_t  presents = 0;
    uint32_t millis = 0;
    std::vector<uint64_t> frameHashes;
    std::vector<SHOWRUN_START> starts;
    std::vector<int64_t> values;
};

SHOWRUN_RESULT SHOWRUN_run(const SHOWRUN_OPTIONS &options);

// For probes, in the child.
void SHOWRUN_emit(int64_t value);
// The pixels of a presented 256x256 bitmap (24-bit, bottom-up, blue first) as
// 0x00RRGGBB, top row first, the rectangle's rows one after the other.
void SHOWRUN_emitPixels(const uint8_t *bits, int32_t x0, int32_t y0, int32_t w, int32_t h);
void SHOWRUN_emitImage(const uint32_t *pixels, int32_t count);
[[noreturn]] void SHOWRUN_stop();
// The sound starts so far, in order; null/0 before the first.
const SHOWRUN_START *SHOWRUN_lastStart();
int32_t SHOWRUN_startCount();

// Helpers for either side.
uint32_t SHOWRUN_pixel(const uint8_t *bits, int32_t x, int32_t y);  // same layout as above
int64_t  SHOWRUN_heapBytes();
int64_t  SHOWRUN_rssKiB();
