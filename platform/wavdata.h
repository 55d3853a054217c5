// wavdata.h -- finds the samples of a WAV image in the one format the hosts
// play: RIFF, PCM, mono, HOST_soundRate Hz, 16 bits, and fills a sound
// device's buffers from them. Backends that hand the samples to a sound device
// call it; nothing above the host layer does.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/limiter.h"
#include "platform/host.h"

namespace wavdata {
inline uint32_t read32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint32_t read16(const uint8_t *p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
}  // namespace wavdata

// The data chunk of `image` (bytes long): its first byte and its length in
// whole samples' bytes, cut at the end of the image. False for anything that
// is not a WAV image in the format above, or has no data chunk after "fmt ".
inline bool WAVDATA_findSamples(const uint8_t *image, int32_t bytes, const uint8_t **samples, int32_t *sampleBytes) {
    using wavdata::read16;
    using wavdata::read32;
    if (!image || !samples || !sampleBytes || bytes < 12 || std::memcmp(image, "RIFF", 4) != 0 ||
        std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    bool format = false;
    for (int64_t at = 12; at + 8 <= bytes;) {
        const uint8_t *chunk = image + at;
        const int64_t size = read32(chunk + 4);
        const int64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > bytes) return false;
            format = read16(chunk + 8) == 1 && read16(chunk + 10) == 1 && read32(chunk + 12) == static_cast<uint32_t>(HOST_soundRate) &&
                     read16(chunk + 22) == 16;
            if (!format) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) return false;
            const int64_t available = std::min<int64_t>(size, bytes - body);
            *samples = image + body;
            *sampleBytes = static_cast<int32_t>(available & ~int64_t{1});
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Fills `length` bytes of a device buffer from `samples` (sampleBytes long) at
// *position, and moves it on: past the end a loop goes on from the start, a
// sound played once sets *finished. Silence once finished or without samples.
inline void WAVDATA_fill(const uint8_t *samples, int32_t sampleBytes, bool loop, int32_t *position, bool *finished,
                         uint8_t *to, int32_t length) {
    while (length > 0) {
        if (!samples || sampleBytes <= 0 || *finished) {
            std::memset(to, 0, static_cast<size_t>(length));
            return;
        }
        const int32_t n = std::min(length, sampleBytes - *position);
        std::memcpy(to, samples + *position, static_cast<size_t>(n));
        to += n;
        length -= n;
        *position += n;
        if (*position >= sampleBytes) {
            *position = 0;
            if (!loop) *finished = true;
        }
    }
}

// WAVDATA_fill, then the buffer's little-endian samples through `limiter`
// when there is one (a playback volume), in place.
inline void WAVDATA_fillThrough(LIMITER *limiter, const uint8_t *samples, int32_t sampleBytes, bool loop,
                                int32_t *position, bool *finished, uint8_t *to, int32_t length) {
    WAVDATA_fill(samples, sampleBytes, loop, position, finished, to, length);
    if (!limiter) return;
    int16_t block[512];
    for (int32_t at = 0; at + 1 < length;) {
        const int32_t n = std::min<int32_t>(512, (length - at) / 2);
        for (int32_t i = 0; i < n; ++i)
            block[i] = static_cast<int16_t>(static_cast<uint16_t>(wavdata::read16(to + at + 2 * i)));
        LIMITER_run(limiter, block, block, n);
        for (int32_t i = 0; i < n; ++i) {
            const uint16_t v = static_cast<uint16_t>(block[i]);
            to[at + 2 * i] = static_cast<uint8_t>(v & 0xFF);
            to[at + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        at += 2 * n;
    }
}
