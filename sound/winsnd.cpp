// winsnd.cpp -- the looping sound output over the host's WAV playback.
#include "sound/winsnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "platform/host.h"

namespace {

constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("WINSND error\n", stdout); }

constexpr int32_t kRate = HOST_soundRate;
constexpr int32_t kSamples = HOST_soundRate;  // the image's room: one second
static_assert(WINSND_imageBytes == HOST_soundHeaderBytes + 2 * kSamples);

void put16(uint8_t *at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t *at, uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

// The host's sound image layout: RIFF/WAVE, PCM mono 16 bits, a 12-byte INFO
// chunk with an 8-byte tag, then the head of the data chunk, whose samples
// start at HOST_soundHeaderBytes.
void writeHeader(uint8_t *image) {
    std::memcpy(image + 0, "RIFF", 4);
    put32(image + 4, WINSND_imageBytes - 8);
    std::memcpy(image + 8, "WAVE", 4);
    std::memcpy(image + 12, "fmt ", 4);
    put32(image + 16, 16);
    put16(image + 20, 1);
    put16(image + 22, 1);
    put32(image + 24, kRate);
    put32(image + 28, kRate * 2);
    put16(image + 32, 2);
    put16(image + 34, 16);
    std::memcpy(image + 36, "INFO", 4);
    put32(image + 40, 12);
    std::memcpy(image + 44, "PLOV", 4);
    std::memcpy(image + 48, "PLOVDEMO", 8);
    std::memcpy(image + 56, "data", 4);
    put32(image + 60, 2 * kSamples);
    static_assert(HOST_soundHeaderBytes == 64);
}

// Steps shared by the looping and the one-shot play: take the oldest queued
// array and, when it fits, copy it into the (stopped) image.
bool takeQueued(WINSND *sound) {
    if (!sound->queue) {
        sound->queue = LIST_new();
        return false;
    }
    if (sound->queue->count == 0) return false;
    sound->current = static_cast<SAMPLE *>(LIST_get(sound->queue, 0));
    if (!sound->current) return false;
    LIST_removeAt(sound->queue, 0);
    const SAMPLE *a = sound->current;
    // The image holds exactly one second: an array of any other length is
    // dropped, even when samplesPerBuffer has been changed to admit it.
    if (a->count != sound->samplesPerBuffer || a->count != kSamples || !a->items || !sound->image) return false;
    if (!sound->muted) HOST_stopSound();  // muting stopped it already
    uint8_t *out = sound->image + HOST_soundHeaderBytes;
    for (int32_t i = 0; i < kSamples; i++) put16(out + 2 * i, static_cast<uint32_t>(a->items[i]));
    sound->position = 0;
    return true;
}

}  // namespace

WINSND *WINSND_new() {
    WINSND *sound = static_cast<WINSND *>(std::calloc(1, sizeof(WINSND)));
    if (!sound) { report(); return nullptr; }
    sound->rate = kRate;
    sound->sampleBits = 16;
    sound->signedness = 's';
    sound->byteOrder = 'l';
    sound->samplesPerBuffer = kSamples;
    sound->queue = LIST_new();
    sound->image = static_cast<uint8_t *>(std::calloc(WINSND_imageBytes, 1));
    if (!sound->queue || !sound->image) {
        report();
        if (sound->queue) LIST_delete(&sound->queue);
        std::free(sound->image);
        std::free(sound);
        return nullptr;
    }
    uint8_t *out = sound->image + HOST_soundHeaderBytes;
    for (int32_t i = 0; i < kSamples; i++) {
        put16(out + 2 * i, static_cast<uint32_t>((RANDOM_next30() & 511) - 255));
    }
    writeHeader(sound->image);
    HOST_stopSound();
    HOST_playSound(sound->image, WINSND_imageBytes, true);
    return sound;
}

void WINSND_delete(WINSND **sound) {
    if (!sound || !*sound) { report(); return; }
    HOST_stopSound();
    std::free((*sound)->image);
    if ((*sound)->queue) LIST_delete(&(*sound)->queue);
    std::free(*sound);
    *sound = nullptr;
}

bool WINSND_update(WINSND *sound) {
    if (!sound || !takeQueued(sound)) return false;
    if (!sound->muted) HOST_playSound(sound->image, WINSND_imageBytes, true);
    return true;
}

bool WINSND_playOnce(WINSND *sound) {
    if (!sound) { report(); return false; }
    if (!takeQueued(sound)) return false;
    if (!sound->muted) HOST_playSound(sound->image, WINSND_imageBytes, false);
    return true;
}

void WINSND_stop() { HOST_stopSound(); }

void WINSND_setMuted(WINSND *sound, bool muted) {
    if (!sound || !sound->image) { report(); return; }
    if (sound->muted == static_cast<uint8_t>(muted)) return;
    sound->muted = static_cast<uint8_t>(muted);
    HOST_stopSound();
    if (!muted) HOST_playSound(sound->image, WINSND_imageBytes, true);
}

const char *WINSND_toText(const WINSND *sound) {
    if (!sound) { report(); return nullptr; }
    return "";
}

WINSND *WINSND_fromText(const char *text) {
    if (!text) report();
    return nullptr;
}

bool WINSND_equals(const WINSND *a, const WINSND *b) {
    if (!a || !b) { report(); return false; }
    return true;
}

WINSND *WINSND_clone(const WINSND *sound) {
    if (!sound) report();
    return nullptr;
}
