/*
 * Drives a sound record on the headless platform and checks both the bytes it writes into its WAV
 * image and the stops and starts it asks for. A hook appends those requests to one shared vector,
 * which a test clears before the calls it wants to judge. The fixture seeds the generator, makes
 * the record and deletes it afterwards. In between, tests push sample arrays onto the queue, call
 * update or playOnce, and read the samples back from the image. The arrays belong to the test that
 * made them.
 */
#include "sound/winsnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "platform/headless.h"

namespace {

struct SoundEvent {
    bool start;  // false: a stop
    const uint8_t *image;
    int32_t bytes;
    bool loop;
    bool operator==(const SoundEvent &) const = default;
};

// Shared by all fixture tests because the hook is a plain function without a context argument;
// SetUp empties it so that no events carry over.
std::vector<SoundEvent> events;

// A null image is how the platform reports a stop, so start is derived from the pointer.
void record(uint32_t, const uint8_t *image, int32_t bytes, bool loop) {
    events.push_back({image != nullptr, image, bytes, loop});
}

// Skips the 64 header bytes, joins two little-endian bytes and sign-extends them: 0x24, 0xFF gives
// 0xFF24, which is -220.
int32_t sampleAt(const WINSND *sound, int32_t i) {
    const uint8_t *p = sound->image + 64 + 2 * i;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Items form a ramp from base, so a single sample tells which array was played and from which
// position. The caller deletes the array.
SAMPLE *arrayOf(int32_t count, int32_t base) {
    SAMPLE *a = SAMPLE_new();
    SAMPLE_setCount(a, count);
    for (int32_t i = 0; i < count; i++) a->items[i] = base + i;
    return a;
}

struct Output : testing::Test {
    WINSND *sound = nullptr;
    // The hook and the seed must be in place before WINSND_new, which already starts the loop and
    // fills the image with noise from the generator. A failed assertion here keeps the test body
    // from running on a null record.
    void SetUp() override {
        HEADLESS_reset();
        events.clear();
        HEADLESS_setSoundHook(record);
        RANDOM_seed(1);  // the generator's initial state
        sound = WINSND_new();
        ASSERT_NE(sound, nullptr);
    }
    void TearDown() override {
        // Some tests delete the record themselves, which leaves the pointer null.
        if (sound) WINSND_delete(&sound);
        HEADLESS_reset();
    }
    SoundEvent loopStart() const { return {true, sound->image, WINSND_imageBytes, true}; }
    static SoundEvent stop() { return {false, nullptr, 0, false}; }
};

// The sizes in the header depend on each other: 44100 samples of 2 bytes make 88200 data bytes,
// and 64 + 88200 - 8 = 88256 is the RIFF size.
TEST_F(Output, NewRecordHeaderAndStart) {
    EXPECT_EQ(sound->rate, 44100);
    EXPECT_EQ(sound->sampleBits, 16);
    EXPECT_EQ(sound->signedness, 's');
    EXPECT_EQ(sound->byteOrder, 'l');
    EXPECT_EQ(sound->samplesPerBuffer, 44100);
    EXPECT_EQ(sound->current, nullptr);
    ASSERT_NE(sound->queue, nullptr);
    EXPECT_EQ(sound->queue->count, 0);
    const uint8_t kHeader[64] = {
        'R', 'I', 'F', 'F', 0xC0, 0x58, 0x01, 0x00, 'W', 'A', 'V', 'E',  // 88256
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                     // PCM, mono
        0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,              // 44100 Hz, 88200 B/s
        'I', 'N', 'F', 'O', 12, 0, 0, 0, 'P', 'L', 'O', 'V',
        0, 0, 0, 0, 0, 0, 0, 0,                                          // tag: checked below
        'd', 'a', 't', 'a', 0x88, 0x58, 0x01, 0,                         // 88200 data bytes
    };
    for (int32_t i = 0; i < 64; i++) {
        // These eight tag bytes only have to be printable ASCII; the other header bytes must match
        // exactly.
        if (i >= 48 && i < 56) {
            EXPECT_TRUE(sound->image[i] >= 0x20 && sound->image[i] < 0x7F) << i;
        } else {
            EXPECT_EQ(sound->image[i], kHeader[i]) << i;
        }
    }
    // Stopped first, then looping the whole image.
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop(), loopStart()}));
}

// Pins the first samples for seed 1, so a change in how many values the generator gives up, or in
// their order, shows here.
TEST_F(Output, NoiseFromTheInitialGeneratorState) {
    const int32_t kFirst[] = {-220, 133, 109, -81, 145, 242};
    for (int32_t i = 0; i < 6; i++) EXPECT_EQ(sampleAt(sound, i), kFirst[i]) << i;
    for (int32_t i = 0; i < 44100; i++) {
        const int32_t v = sampleAt(sound, i);
        ASSERT_TRUE(v >= -255 && v <= 256) << i;
    }
}

// The queue is first in, first out, and each successful update takes one array, points current at
// that same array and restarts the loop with a stop and a start.
TEST_F(Output, UpdatePlaysQueuedArraysInOrder) {
    SAMPLE *older = arrayOf(44100, 0);
    SAMPLE *newer = arrayOf(44100, -100);
    LIST_push(sound->queue, older);
    LIST_push(sound->queue, newer);
    events.clear();
    EXPECT_TRUE(WINSND_update(sound));
    EXPECT_EQ(sound->current, older);
    EXPECT_EQ(sampleAt(sound, 0), 0);
    EXPECT_EQ(sampleAt(sound, 44099), 44099 - 65536);  // low 16 bits, two's complement
    EXPECT_EQ(sound->queue->count, 1);
    EXPECT_TRUE(WINSND_update(sound));
    EXPECT_EQ(sound->current, newer);
    EXPECT_EQ(sampleAt(sound, 0), -100);
    EXPECT_EQ(sound->queue->count, 0);
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop(), loopStart(), stop(), loopStart()}));
    WINSND_delete(&sound);  // must leave the arrays to their owner
    SAMPLE_delete(&older);
    SAMPLE_delete(&newer);
}

// Only the low 16 bits survive, without clamping: 65541 is 65536 + 5 and gives 5, while -32769
// wraps round to 32767.
TEST_F(Output, SamplesWrapToSixteenBits) {
    SAMPLE *a = arrayOf(44100, 0);
    const int32_t kIn[] = {32767, 32768, 65541, -1, -32768, -32769, 0x12345678};
    const int32_t kOut[] = {32767, -32768, 5, -1, -32768, 32767, 0x5678};
    for (int32_t i = 0; i < 7; i++) a->items[i] = kIn[i];
    LIST_push(sound->queue, a);
    ASSERT_TRUE(WINSND_update(sound));
    for (int32_t i = 0; i < 7; i++) EXPECT_EQ(sampleAt(sound, i), kOut[i]) << kIn[i];
    SAMPLE_delete(&a);
}

// A refused update must neither touch the image nor send a stop, so the sound already looping goes
// on. The snapshot and the cleared events check both at the end.
TEST_F(Output, FailedUpdatesKeepTheLoop) {
    std::vector<uint8_t> before(sound->image, sound->image + WINSND_imageBytes);
    events.clear();
    EXPECT_FALSE(WINSND_update(sound));  // empty queue
    SAMPLE *half = arrayOf(22050, 1);
    LIST_push(sound->queue, half);
    EXPECT_FALSE(WINSND_update(sound));  // wrong length: dropped, not played
    EXPECT_EQ(sound->queue->count, 0);
    SAMPLE *longer = arrayOf(88200, 1);
    // Makes the array length agree with the record, so that the refusal has to come from the size
    // of the image.
    sound->samplesPerBuffer = 88200;     // the image still holds one second only
    LIST_push(sound->queue, longer);
    EXPECT_FALSE(WINSND_update(sound));
    sound->samplesPerBuffer = 44100;
    EXPECT_FALSE(WINSND_update(nullptr));
    LIST_delete(&sound->queue);
    EXPECT_FALSE(WINSND_update(sound));  // a missing queue is made anew
    ASSERT_NE(sound->queue, nullptr);
    EXPECT_EQ(sound->queue->count, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(std::vector<uint8_t>(sound->image, sound->image + WINSND_imageBytes), before);
    // Both arrays are still valid here: neither dropping one from the queue nor deleting the list
    // may free them.
    SAMPLE_delete(&half);
    SAMPLE_delete(&longer);
}

TEST_F(Output, PlayOnceStopAndDelete) {
    SAMPLE *a = arrayOf(44100, 0);
    LIST_push(sound->queue, a);
    events.clear();
    EXPECT_TRUE(WINSND_playOnce(sound));
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop(), {true, sound->image, WINSND_imageBytes, false}}));
    EXPECT_FALSE(WINSND_playOnce(sound));  // nothing queued
    EXPECT_FALSE(WINSND_playOnce(nullptr));
    // Leaves only the two stops to compare, one from WINSND_stop and one from WINSND_delete.
    events.clear();
    WINSND_stop();
    WINSND_delete(&sound);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop(), stop()}));
    WINSND_delete(&sound);  // refused, no crash
    WINSND_delete(nullptr);
    SAMPLE_delete(&a);
}

// Muting sends one stop, and updates then go on filling the image silently. Unmuting sends a stop
// and a loop start, so what is heard is the last array taken. Repeating either call adds no event.
TEST_F(Output, MutedUpdatesFillTheImageAndUnmutingLoopsItFromItsStart) {
    SAMPLE *a = arrayOf(44100, 7);
    events.clear();
    WINSND_setMuted(sound, true);
    WINSND_setMuted(sound, true);  // already muted: nothing happens
    EXPECT_EQ(sound->muted, 1);
    LIST_push(sound->queue, a);
    EXPECT_TRUE(WINSND_update(sound));  // taken, not played
    EXPECT_EQ(sound->current, a);
    EXPECT_EQ(sampleAt(sound, 0), 7);
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop()}));
    WINSND_setMuted(sound, false);
    WINSND_setMuted(sound, false);
    EXPECT_EQ(sound->muted, 0);
    EXPECT_EQ(events, (std::vector<SoundEvent>{stop(), stop(), loopStart()}));
    WINSND_setMuted(nullptr, true);  // refused, no crash
    SAMPLE_delete(&a);
}

// Uses no fixture, so it makes and deletes its own record. fromText and clone return null here,
// which leaves only that one record to release.
TEST(WinsndLibrary, TextAndComparisons) {
    HEADLESS_reset();
    WINSND *sound = WINSND_new();
    ASSERT_NE(WINSND_toText(sound), nullptr);
    EXPECT_STREQ(WINSND_toText(sound), "");
    EXPECT_EQ(WINSND_toText(nullptr), nullptr);
    EXPECT_EQ(WINSND_fromText("x"), nullptr);
    EXPECT_EQ(WINSND_clone(sound), nullptr);
    EXPECT_TRUE(WINSND_equals(sound, sound));
    EXPECT_FALSE(WINSND_equals(sound, nullptr));
    WINSND_delete(&sound);
}

}  // namespace
