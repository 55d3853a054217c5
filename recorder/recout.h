// recout.h -- the recorder's outputs behind one interface. Each kind of
// output (frame hashes, WAV, PNG frames, video) is one row: the option that
// names it and the options that go with it, their --help text, its check
// before the run, open, take a frame, take samples, finish, fail. The
// program reads its command line and its --help from the rows, checks the
// names, opens the outputs asked for and hands every present and every block
// of the sound timeline to each in turn. A new output is a row of recout.cpp
// and a file of its own:
//   1. recorder/NAME.h and NAME.cpp: the output (NAME_verb functions, as
//      every module), and `extern const RECOUT NAME_output` filled in as
//      RECOUT below says: its option, its value's word, its --help text and
//      helpAfter, the functions it needs (open gets the name it was given);
//   2. &NAME_output in RECOUT_outputs (recout.cpp), with its header included;
//   3. NAME.cpp in add_library(recorder ...) of recorder/CMakeLists.txt;
//   4. its test, run through plovdemo-capture, in tests/recorder (a new file
//      goes in tests_record's list there).
// Settings of its own (--fps of the video) are RECOUT_OPTIONs of its row,
// each with a field of RECOUT_ASK below for its value.
// Nothing else names an output: capopt.cpp takes its options, its --help
// lines and its check from the row, and RECOUT_none takes it off a
// measuring run.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/limiter.h"

struct LOUDNESS;

constexpr int32_t RECOUT_max = 8;

// What the command line asked for, as the outputs read it.
struct RECOUT_ASK {
    int32_t  width, height;      // the presented bitmap, pixels
    int32_t  sampleRate;         // of the show's 16-bit mono sound
    bool     secondsGiven;       // the run ends by time (millisLimit), not by presents
    int64_t  millisLimit;
    // The name each output of RECOUT_outputs was given, by its place there;
    // "" when it was not asked for (the command line refuses an empty name).
    std::string names[RECOUT_max];
    int32_t  every;              // with --png-dir: every K-th frame, unless frameList names frames
    std::set<int32_t> frameList;
    int32_t  fps;                // video frames per virtual second
    int32_t  scale;              // 0: the video kind's default
    int64_t  fadeMillis;         // the video's last milliseconds fade out; 0: no fade
    bool     gainGiven;          // the sound is scaled by gainDb decibels, saturating
    double   gainDb;
    bool     limitGiven;         // the sound is scaled by limitDb decibels through the true-peak limiter
    double   limitDb;
    bool     gifFramePalettes;   // --gif-palette frame
    // Which of the settings with a default were given, for the checks that
    // refuse them without the output they go with.
    bool     fpsGiven, fadeGiven, gifPaletteGiven, pngChoiceGiven;
};

// An option that goes with an output (--fps with --video).
struct RECOUT_OPTION {
    const char *option;  // "--fps"; null ends a list
    const char *value;   // its value's word in --help ("R"); null: it takes none
    const char *help;    // its --help text, lines joined by '\n', without the indent
    // Reads the value into the ask: "" or the one line that refuses it.
    std::string (*take)(RECOUT_ASK *ask, const char *option, const std::string &value);
};

constexpr double RECOUT_ceilingDb = -1.0;  // the true peak --loudness keeps to, dBTP
// The limiter aims this far under it: other meters interpolate otherwise and
// read up to 0.1 dB higher (FFmpeg's ebur128 filter).
constexpr double RECOUT_ceilingMargin = 0.2;

struct RECOUT {
    const char *option;                // the option that names it ("--wav")
    const char *value;                 // the name's word in --help ("FILE")
    const char *help;                  // its --help text, lines joined by '\n', without the indent
    // The option whose --help lines (with those of the options that go with
    // it, when it is an output's) these follow: one of the program's own
    // ("--gentle") or another output's ("--wav").
    const char *helpAfter;
    const RECOUT_OPTION *settings;     // the options that go with it; null: none
    bool        folder;                // the name is a folder of files, not a file
    // Whether standard output, a device or a FIFO can take it as it is
    // asked; null: always.
    bool  (*inPlace)(const RECOUT_ASK &ask, const std::string &name);
    // Before the run, whatever the command line asked for: "" or the one
    // line that refuses it (a setting without the output, a name this kind
    // cannot take). Null: nothing beyond RECOUT_check's own.
    // `name`: what it was given, "" when it was not asked for.
    std::string (*check)(const RECOUT_ASK &ask, const std::string &name);
    // Creates the output; null with one line in `why` when it cannot. Null
    // in a build without it (the video without FFmpeg): its options are
    // still read, its check refuses them and --help leaves them out.
    void *(*open)(const RECOUT_ASK &ask, const std::string &name, char *why, int32_t whySize);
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

// Every output the recorder knows, in the order the run opens them.
extern const RECOUT *const RECOUT_outputs[];
extern const int32_t RECOUT_count;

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
// when they can: the first row's own check that refuses, then a file output
// named by a folder, two outputs on one file, or an output that cannot be
// written in place named by one of those.
std::string RECOUT_check(const RECOUT_ASK &ask);
// Takes every output off the ask: a run that writes none.
void RECOUT_none(RECOUT_ASK *ask);
// The name an output of RECOUT_outputs was given; "" when it was not asked for.
std::string RECOUT_name(const RECOUT_ASK &ask, const RECOUT *kind);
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
