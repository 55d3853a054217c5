// capopt.h -- plovdemo-capture's command line: what to record, how long, and
// the key, pointer and close script of the run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "recorder/recout.h"

struct CAPOPT_KEY {
    int64_t  when;  // presents before the key reaches the queue, or virtual milliseconds (timedKeys)
    uint32_t code;  // the virtual-key code the window would deliver
};

struct CAPOPT_POINTER {
    int32_t frame, x, y;  // screen pixels, from that present on
};

struct CAPOPT {
    RECOUT_ASK ask;                        // the outputs and the run's length by time
    int32_t  frameLimit;                   // presents, without --seconds
    bool     quiet;                        // no progress line
    std::vector<CAPOPT_KEY> frameKeys;     // by present, in the order given
    std::vector<CAPOPT_KEY> timedKeys;     // by virtual time, in the order given
    std::vector<CAPOPT_POINTER> pointer;
    std::vector<int32_t> closes;           // presents at which the window is closed
    int32_t  firstScene;                   // --scene: a scene id (plovdemo.h); 0: the show's own first scene
    bool     gentle;                       // --gentle: the show starts in the gentle mode
    bool     loudnessGiven;                // --loudness: the sound is brought to loudnessLufs
    double   loudnessLufs;
};

// Reads the command line into `options`. --help prints the usage and exits
// with status 0; a bad option prints one line and exits with status 2.
void CAPOPT_parse(int argc, char **argv, CAPOPT *options);
