// soundrec.cpp -- the recorder's sound timeline.
#include "recorder/soundrec.h"

#include <algorithm>
#include <new>

namespace {
// Turns starts and stops at virtual times into one unbroken stream of samples. Each event first
// renders everything before its own time with the sound still playing, and only then changes the
// state. SOUNDREC_advanceTo does the rendering for all of them, and `done` never moves back, so a
// time already passed renders nothing.
constexpr int32_t kBlock = 4096;  // samples handed to the sink at a time
}

SOUNDREC *SOUNDREC_new(int32_t rate, SOUNDREC_SINK sink, void *context) {
    if (rate <= 0 || !sink) return nullptr;
    SOUNDREC *sound = new (std::nothrow) SOUNDREC{};
    if (!sound) return nullptr;
    sound->rate = rate;
    sound->sink = sink;
    sound->context = context;
    sound->block.resize(kBlock);
    return sound;
}

void SOUNDREC_delete(SOUNDREC **sound) {
    if (!sound || !*sound) return;
    delete *sound;
    *sound = nullptr;
}

int64_t SOUNDREC_sampleAt(const SOUNDREC *sound, int64_t millis) {
    return sound ? millis * sound->rate / 1000 : 0;
}

bool SOUNDREC_advanceTo(SOUNDREC *sound, int64_t sample) {
    if (!sound) return false;
    const int64_t length = static_cast<int64_t>(sound->samples.size());
    while (sound->done < sample) {
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(kBlock, sample - sound->done));
        int16_t *out = sound->block.data();
        // Runs of the playing sound, then silence once it has ended.
        int32_t filled = 0;
        while (filled < count) {
            // Position counted from the sound's first sample. With 3 samples looping, start 10 and
            // done 12, the offset is 2: one sample is copied, then offset 3 wraps to index 0.
            const int64_t offset = sound->done + filled - sound->start;
            if (!sound->playing || length == 0 || (!sound->loop && offset >= length)) {
                std::fill(out + filled, out + count, static_cast<int16_t>(0));
                break;
            }
            const int64_t at = offset % length;
            const int32_t run = static_cast<int32_t>(std::min<int64_t>(count - filled, length - at));
            std::copy_n(sound->samples.data() + at, run, out + filled);
            filled += run;
        }
        // Counted before the sink is called, so a refused block is not rendered again.
        sound->done += count;
        if (!sound->sink(sound->context, out, count)) return false;
    }
    return true;
}

bool SOUNDREC_advance(SOUNDREC *sound, int64_t millis) {
    return SOUNDREC_advanceTo(sound, SOUNDREC_sampleAt(sound, millis));
}

bool SOUNDREC_start(SOUNDREC *sound, int64_t millis, const uint8_t *bytes, int32_t count, bool loop) {
    if (!sound || (!bytes && count > 0) || count < 0) return false;
    // Must come before the resize: the old sound's remaining samples are rendered from the buffer
    // overwritten below.
    if (!SOUNDREC_advance(sound, millis)) return false;
    sound->samples.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        sound->samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    // When the clock is already past `millis`, the sound begins at `done`, so none of its samples
    // are skipped and offsets never go negative.
    sound->start = std::max(sound->done, SOUNDREC_sampleAt(sound, millis));
    sound->playing = true;
    sound->loop = loop;
    return true;
}

bool SOUNDREC_stop(SOUNDREC *sound, int64_t millis) {
    if (!sound || !SOUNDREC_advance(sound, millis)) return false;
    sound->playing = false;
    return true;
}
