// winsnd.h -- looping sound output: one second of 44100 mono 16-bit samples
// kept as a complete in-memory WAV image that the host plays in an endless
// loop. Sample arrays queued by the caller replace that second one update at a
// time; until the first update a second of quiet noise plays.
#pragma once
#include <cstdint>

struct LIST;
struct SAMPLE;

constexpr int32_t WINSND_imageBytes = 88264;  // 64-byte header + 44100 16-bit samples

struct WINSND {
    int32_t  rate;              // 44100 Hz; descriptive
    int32_t  sampleBits;        // 16; descriptive
    int32_t  spareWord;         // reserved
    char     signedness;        // 's'; descriptive
    char     byteOrder;         // 'l'; descriptive
    LIST    *queue;             // pending SAMPLE arrays, oldest first; the list is owned, the arrays never
    SAMPLE  *current;           // the array taken by the last update; not owned
    int32_t  position;          // 0 whenever a new array starts
    uint8_t *image;             // the WAV file image, WINSND_imageBytes; owned
    int32_t  samplesPerBuffer;  // 44100: the count a queued array must have
    char     spareFlag;         // reserved
    uint8_t  muted;             // 1 while the host plays nothing; the image still takes updates
};

// Writes noise from the shared generator and the header, then starts the loop.
WINSND *WINSND_new();
void    WINSND_delete(WINSND **sound);  // not called by the show; stops playback; frees the image and the list, not the arrays
// Takes the oldest queued array; if it has samplesPerBuffer items, copies
// their low 16 bits into the image and restarts the loop from its first
// sample (while muted, only copies). False (the old image looping on) when no
// array was copied; a queued array of the wrong length is dropped all the same.
bool    WINSND_update(WINSND *sound);
// As WINSND_update, but plays the image once and returns when it has ended.
bool    WINSND_playOnce(WINSND *sound);  // not called by the show
void    WINSND_stop();  // not called by the show
// Muting stops the host's sound; unmuting loops the image from its first
// sample, which by then holds the last update made while muted. Setting the
// state it already has does nothing.
void    WINSND_setMuted(WINSND *sound, bool muted);

const char *WINSND_toText(const WINSND *sound);    // not called by the show; "" (static); null for a null record
WINSND     *WINSND_fromText(const char *text);     // not called by the show; null
bool        WINSND_equals(const WINSND *a, const WINSND *b);  // not called by the show; true when both are given
WINSND     *WINSND_clone(const WINSND *sound);     // not called by the show; null
