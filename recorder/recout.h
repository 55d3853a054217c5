// recout.h -- the recorder's outputs behind one interface. Each kind of
// output (frame hashes, WAV, PNG frames, video) is one row: the option that
// names it, open, take a frame, take samples, finish, fail. The program checks
// the names, opens the outputs asked for and hands every present and every
// block of the sound timeline to each in turn. A new output is a row of
// recout.cpp and a file of its own.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/limiter.h"

struct LOUDNESS;

// What the command line asked for, as the outputs read it.
struct RECOUT_ASK {
    int32_t  width, height;      // the presented bitmap, pixels
    int32_t  sampleRate;         // of the show's 16-bit mono sound
    bool     secondsGiven;       // the run ends by time (millisLimit), not by presents
    int64_t  millisLimit;
    std::string hashPath;        // "" when not asked for
    std::string wavPath;
    std::string pngDir;
    int32_t  every;              // with pngDir: every K-th frame, unless frameList names frames
    std::set<int32_t> frameList;
    std::string videoPath;
    int32_t  fps;                // video frames per virtual second
    int32_t  scale;              // 0: the video kind's default
    int64_t  fadeMillis;         // the video's last milliseconds fade out; 0: no fade
    bool     gainGiven;          // the sound is scaled by gainDb decibels, saturating
    double   gainDb;
    bool     limitGiven;         // the sound is scaled by limitDb decibels through the true-peak limiter
    double   limitDb;
    bool     gifFramePalettes;   // --gif-palette frame
};

constexpr double RECOUT_ceilingDb = -1.0;  // the true peak --loudness keeps to, dBTP
// The limiter aims this far under it: other meters interpolate otherwise and
// read up to 0.1 dB higher (FFmpeg's ebur128 filter).
constexpr double RECOUT_ceilingMargin = 0.2;

struct RECOUT {
    const char *option;                // the option that names it ("--wav")
    std::string RECOUT_ASK::*target;   // the name given there, "" when not asked for
    bool        folder;                // the name is a folder of files, not a file
    // Whether standard output, a device or a FIFO can take it as it is
    // asked; null: always.
    bool  (*inPlace)(const RECOUT_ASK &ask);
    // Creates the output; null with one line in `why` when it cannot.
    void *(*open)(const RECOUT_ASK &ask, char *why, int32_t whySize);
    // Each presented frame (24-bit bottom-up bitmap, blue first) at virtual
    // time `millis`; null when the output takes no frames.
    bool  (*frame)(void *out, int32_t frame, int64_t millis, const uint8_t *bits);
    // Virtual time reached `millis` with nothing presented (a paused show,
    // whose sound runs on): writes what that time settles, as a window goes
    // on showing its last picture. Null when the output waits for presents.
    bool  (*idle)(void *out, int64_t millis);
    // The next block of the sound timeline; null when it takes no sound.
    bool  (*samples)(void *out, const int16_t *samples, int32_t count);
    // The run ended at `millis`: writes the rest, puts the file under its
    // name and frees the output (*out becomes null); on false it stays for
    // error and fail. `cut`: the run was stopped short (a signal) and ends
    // there as a --seconds run would.
    bool  (*finish)(void **out, int64_t millis, bool cut);
    // With `cut`, the sample up to which the sound timeline must run first;
    // null when the output needs no more than the sample at `millis`.
    int64_t (*cutSample)(const void *out, int64_t millis);
    // The one line that says what failed.
    std::string (*error)(const void *out);
    // Removes what the output wrote and frees it; *out becomes null.
    void  (*fail)(void **out);
};

constexpr int32_t RECOUT_max = 8;

// The outputs of one run, in the order of the table.
struct RECOUT_SET {
    const RECOUT *kinds[RECOUT_max];
    void   *outputs[RECOUT_max];
    int32_t count;
    bool    takesSamples;  // one of them takes the sound timeline
    // --gain: 16.16 factor (0: none), the samples it scaled and those it clipped.
    int64_t gain;
    int64_t gained, clipped;
    double  gainDb;
    int16_t scaled[4096];  // one stretch of the sound after the gain
    // --loudness: the limiter, and how many of its first outputs (the silence
    // before the first sample) are still to be left out.
    bool    limiting;
    int32_t leftOut;
    LIMITER limiter;
    LOUDNESS *meter;       // when set, measures what the outputs are given; not owned
    // After a stop signal an output that fails is removed alone and the
    // others go on: the lines of those removed, "; " between them.
    std::string lost;
};

// Why the outputs asked for cannot be written as named, in one line, or ""
// when they can: a file output named by a folder, two outputs on one file,
// or an output that cannot be written in place named by one of those.
std::string RECOUT_check(const RECOUT_ASK &ask);
// Opens every output the command line asked for; false with the first
// failure's line in `why` (the ones opened are closed again).
bool RECOUT_open(RECOUT_SET *set, const RECOUT_ASK &ask, std::string *why);
// Hands a frame or samples to each; false with the first failure's line.
bool RECOUT_frame(RECOUT_SET *set, int32_t frame, int64_t millis, const uint8_t *bits, std::string *why);
bool RECOUT_samples(RECOUT_SET *set, const int16_t *samples, int32_t count, std::string *why);
bool RECOUT_idle(RECOUT_SET *set, int64_t millis, std::string *why);
// Finishes each, in order; false with the first failure's line.
bool RECOUT_finish(RECOUT_SET *set, int64_t millis, bool cut, std::string *why);
// The sample up to which the sound must run before a cut at `millis`
// (`atMillis`: the sample at that time).
int64_t RECOUT_cutSample(const RECOUT_SET *set, int64_t millis, int64_t atMillis);
// With --gain, the line that says how many samples it clipped; else "".
std::string RECOUT_gainLine(const RECOUT_SET *set);
// Removes what each output not yet finished wrote, and frees it.
void RECOUT_fail(RECOUT_SET *set);
