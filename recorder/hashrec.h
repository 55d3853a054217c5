// hashrec.h -- the recorder's frame hashes: one line "FRAME HASH" per
// presented frame, then one line "sound SAMPLES HASH" for the whole sound
// timeline; HASH is FNV-1a 64 (16 hex digits) of the frame's 24-bit bottom-up
// bitmap, blue first, and of the 16-bit little-endian samples. Written where
// recpath.h says: under a temporary name, renamed to NAME by HASHREC_finish, or in
// place (standard output, a device, a FIFO).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "recorder/recout.h"
#include "recorder/recpath.h"

struct HASHREC {
    RECPATH  path;
    FILE    *file;
    uint64_t soundHash;     // FNV-1a 64 of the samples so far
    int64_t  soundSamples;
    size_t   frameBytes;    // of each presented bitmap
    bool     finished;
    std::string error;      // the line that says what failed, "" when nothing did
};

HASHREC *HASHREC_open(const char *path, char *why, int32_t whySize);  // null: cannot create it
void     HASHREC_delete(HASHREC **hashes);  // removes the temporary unless finished
bool     HASHREC_frame(HASHREC *hashes, int32_t frame, const uint8_t *bits, size_t bytes);
bool     HASHREC_samples(HASHREC *hashes, const int16_t *samples, int32_t count);
bool     HASHREC_finish(HASHREC *hashes);   // the sound line, then the file under its name

extern const RECOUT HASHREC_output;  // --frame-hashes
