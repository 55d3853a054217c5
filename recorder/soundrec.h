// soundrec.h -- the sound the show played, as one stream of 16-bit mono
// samples on the recorder's virtual clock: a looping start repeats its samples
// from the first one until the next start or stop, a start played once ends
// after its samples, and silence fills the rest. Samples reach the sink in
// order, in blocks, as the clock moves; only the playing sound is held.
#pragma once
#include <cstdint>
#include <vector>

// Takes `count` samples; false stops the recording (the sink reports why).
typedef bool (*SOUNDREC_SINK)(void *context, const int16_t *samples, int32_t count);

struct SOUNDREC {
    int32_t  rate;                 // samples per second
    int64_t  done;                 // samples handed to the sink so far
    int64_t  start;                // sample at which the playing sound began
    bool     playing;
    bool     loop;
    std::vector<int16_t> samples;  // the playing sound, copied at its start
    std::vector<int16_t> block;    // samples on their way to the sink
    SOUNDREC_SINK sink;
    void    *context;
};

SOUNDREC *SOUNDREC_new(int32_t rate, SOUNDREC_SINK sink, void *context);
void      SOUNDREC_delete(SOUNDREC **sound);
int64_t   SOUNDREC_sampleAt(const SOUNDREC *sound, int64_t millis);  // first sample at or after that time
// Renders up to the sample at `millis` (never backwards). False if the sink refused.
bool      SOUNDREC_advance(SOUNDREC *sound, int64_t millis);
// A start at `millis`: `bytes` holds count 16-bit little-endian samples.
bool      SOUNDREC_start(SOUNDREC *sound, int64_t millis, const uint8_t *bytes, int32_t count, bool loop);
bool      SOUNDREC_stop(SOUNDREC *sound, int64_t millis);
// Renders exactly up to `sample` (for an end that is not on a whole millisecond).
bool      SOUNDREC_advanceTo(SOUNDREC *sound, int64_t sample);
