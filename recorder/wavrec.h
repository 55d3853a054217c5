// wavrec.h -- the recorder's WAV file (16-bit mono PCM), written as the run
// goes under a temporary name (recpath.h) and renamed to NAME by WAVREC_finish once its header
// holds the real length. Standard output, a device or a FIFO is written in
// place (recpath.h): its header first says the largest length a WAV can hold,
// which readers take as "until the end", and is made true at the end where
// the target can seek. A file that would pass the 32-bit sizes of the header
// (about 13.5 hours at 44100 Hz) is refused, never wrapped.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "recorder/recout.h"
#include "recorder/recpath.h"

struct WAVREC {
    RECPATH path;
    FILE   *file;
    int32_t rate;
    int64_t dataBytes;   // sample bytes written so far
    bool    finished;
    char    error[160];  // why the last call failed, "" when none did
};

constexpr int64_t WAVREC_maxDataBytes = 0xFFFFFFFFLL - 36;  // what a RIFF size field can still count

WAVREC *WAVREC_open(const char *path, int32_t rate, char *why, int32_t whySize);  // null: cannot create
void    WAVREC_delete(WAVREC **wav);   // removes the temporary unless finished
bool    WAVREC_write(WAVREC *wav, const int16_t *samples, int32_t count);
bool    WAVREC_finish(WAVREC *wav);

extern const RECOUT WAVREC_output;  // --wav
