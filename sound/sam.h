// sam.h -- a sample array together with how it is stored and played: file,
// sample format, play position and loop. The show uses it only to hand each
// new instrument to the waveform view.
#pragma once
#include <cstdint>
#include <cstdio>

struct SAMPLE;

struct SAM {
    SAMPLE *sample;      // the attached array; not owned
    char   *fileName;    // owned, or null
    FILE   *file;        // open only during a load or save
    int32_t channels;    // channel count read from a file
    int32_t sampleBits;  // bits per stored sample: 8, 16, 24 or 32
    char    signedness;  // 's' signed, 'u' unsigned
    char    encoding;    // 'b'/'B' binary, 'a'/'A' decimal text
    char    byteOrder;   // 'l' least significant byte first, 'm' most
    int32_t position;    // play position, item index
    char    playMode;    // 'l' looping; 'p' also counts as playing
    int32_t loopStart;   // first item of the loop
    int32_t loopEnd;     // item after the loop
};

SAM *SAM_new();                                    // zero-filled; ends the process (-1) when memory runs out
void SAM_delete(SAM **sam);                        // closes the file, frees the name and record, not the array
bool SAM_setSample(SAM *sam, SAMPLE *sample);      // attaches without copying; false when either is missing
