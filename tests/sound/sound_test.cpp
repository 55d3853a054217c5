#include "sound/sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "core/sample.h"

namespace {

// An owned SAMPLE of `count` items, all `fill`.
struct Array {
    SAMPLE *a = nullptr;
    explicit Array(int32_t count, int32_t fill = 0) {
        a = SAMPLE_new();
        SAMPLE_setCount(a, count);
        for (int32_t i = 0; i < count; i++) a->items[i] = fill;
    }
    ~Array() { SAMPLE_delete(&a); }
    std::vector<int32_t> items() const { return {a->items, a->items + a->count}; }
};

TEST(SoundNotes, TableAsListed) {
    EXPECT_EQ(SOUND_noteCount, 96);
    EXPECT_EQ(SOUND_notes[0], 32);
    EXPECT_EQ(SOUND_notes[18], 93);
    EXPECT_EQ(SOUND_notes[45], 440);
    EXPECT_EQ(SOUND_notes[60], 1046);
    EXPECT_EQ(SOUND_notes[95], 7902);
    for (int32_t i = 1; i < SOUND_noteCount; i++) EXPECT_LT(SOUND_notes[i - 1], SOUND_notes[i]) << i;
}

TEST(SoundSine, PeriodTableItems) {
    const SAMPLE *t = SOUND_sineTable();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 44100);
    struct Item { int32_t index, value; };
    constexpr Item kItems[] = {
        {0, 0}, {1, 4}, {2, 9}, {5512, 23168},
        {11025, 32766},   // the single-precision pi/2 overshoots the peak
        {22050, 0}, {33075, -32766}, {44099, -4},
    };
    for (const auto &c : kItems) EXPECT_EQ(t->items[c.index], c.value) << c.index;
    for (int32_t i = 1; i < 22050; i++) {
        ASSERT_EQ(t->items[i], t->items[22050 - i]) << i;
        ASSERT_EQ(t->items[22050 + i], -t->items[i]) << i;
    }
}

TEST(SoundSine, ItemIsTableAtFrequencyTimesIndex) {
    const SAMPLE *t = SOUND_sineTable();
    for (int32_t f : {1, 3, 440, 7902, 21437, 30000, 44100, 44101}) {
        SCOPED_TRACE(f);
        Array s(44100 + 19, 5);  // not a multiple of 4: a tail after the interleaved phases
        SOUND_sine(s.a, f);
        for (int32_t i = 0; i < s.a->count; i++) {
            ASSERT_EQ(s.a->items[i], t->items[(int64_t{i} * f) % 44100]) << i;
        }
    }
    Array quarter(8);
    SOUND_sine(quarter.a, 11025);
    EXPECT_EQ(quarter.items(), (std::vector<int32_t>{0, 32766, 0, -32766, 0, 32766, 0, -32766}));
}

TEST(SoundSquare, LayoutOfOnePeriodAt1000Hz) {
    Array s(100, 7);
    SOUND_square(s.a, 1000);  // period 1445068 / 32768 = 44.1 items
    std::vector<int32_t> want(100, 7);
    for (int32_t i = 0; i <= 21; i++) want[i] = 32767;
    want[22] = 0;
    for (int32_t i = 23; i <= 42; i++) want[i] = -32768;
    want[43] = 0;
    for (int32_t i = 44; i <= 65; i++) want[i] = 32767;  // second period from (1 * P) >> 15 = 44
    want[66] = 0;
    for (int32_t i = 67; i <= 86; i++) want[i] = -32768;
    want[87] = 0;  // items from (2 * P) >> 15 = 88 on keep their old values
    EXPECT_EQ(s.items(), want);
}

TEST(SoundSquare, ShorterThanOnePeriodWritesNothing) {
    Array s(44, 7);
    SOUND_square(s.a, 1000);
    EXPECT_EQ(s.items(), std::vector<int32_t>(44, 7));
}

TEST(SoundSquare, ArraysOf65536ItemsOrMoreGetEveryPeriod) {
    // 88200 * 32768 does not fit in 32 bits: the period count must not wrap.
    Array s(88200, 7);
    SOUND_square(s.a, 1000);
    const int32_t last = static_cast<int32_t>((int64_t{1999} * 1445068) >> 15);  // start of period 2000
    EXPECT_EQ(s.a->items[last], 32767);
    EXPECT_EQ(s.a->items[last + 22], 0);
    EXPECT_EQ(s.a->items[last + 23], -32768);
    EXPECT_EQ(s.a->items[88199], 7);  // 2000 * P >> 15 = 88199: past the last whole period
}

TEST(SoundRefusals, BadArgumentsChangeNothing) {
    Array s(16, 7);
    SOUND_sine(s.a, 0);
    SOUND_square(s.a, 0);
    SOUND_square(s.a, -5);
    SOUND_square(s.a, 2000000000);  // a period below 1/32768 item
    EXPECT_EQ(s.items(), std::vector<int32_t>(16, 7));
    RANDOM_seed(5);
    SOUND_sine(nullptr, 440);
    SOUND_square(nullptr, 440);
    SOUND_noise(nullptr, 440);
    SOUND_decay(nullptr);
    SOUND_attack(nullptr);
    SOUND_fadeOut(nullptr);
    SOUND_fadeIn(nullptr);
    RANDOM_seed(5);
    const int32_t first = RANDOM_rand15();
    RANDOM_seed(5);
    SOUND_noise(nullptr, 440);
    EXPECT_EQ(RANDOM_rand15(), first);  // no draw for a missing array
}

// The generator's values from `seed`, as the noise should draw them.
std::vector<int32_t> noiseValues(uint32_t seed, int32_t n) {
    RANDOM_seed(seed);
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; i++) v.push_back((RANDOM_rand15() & 0xFFFF) - 32768);
    return v;
}

TEST(SoundNoise, DrawsFromTheLastItemDown) {
    struct Case { int32_t rate, count; };
    constexpr Case kCases[] = {
        {0, 10},       // the first draw only: every item holds it
        {22050, 10},   // a new value every second item, from the second one filled
        {44100, 10},   // every item fresh; the first draw is replaced at once
        {100000, 10},  // k stays negative: still one draw per item
        {441, 300},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.rate);
        const std::vector<int32_t> values = noiseValues(77, c.count + 2);
        // Plain rule: k steps down by rate from 22050; each wrap draws.
        std::vector<int32_t> want(c.count);
        int32_t k = 22050, drawn = 0;
        for (int32_t i = c.count - 1; i >= 0; i--) {
            k -= c.rate;
            if (k < 0) { k += 44100; drawn++; }
            want[i] = values[drawn];
        }
        Array s(c.count);
        RANDOM_seed(77);
        SOUND_noise(s.a, c.rate);
        EXPECT_EQ(s.items(), want);
        EXPECT_EQ((RANDOM_rand15() & 0xFFFF) - 32768, values[drawn + 1]);  // draws made: drawn + 1
    }
}

TEST(SoundNoise, NeverPositive) {
    Array s(44100, 1);
    RANDOM_seed(1);
    SOUND_noise(s.a, 44100);
    for (int32_t v : s.items()) ASSERT_LE(v, -1);
    for (int32_t v : s.items()) ASSERT_GE(v, -32768);
}

// The ramp multiply as it reads: SAMPLE_line into a scratch array, multiply, shift.
std::vector<int32_t> rampReference(const std::vector<int32_t> &items, int32_t from, int32_t to) {
    const int32_t n = static_cast<int32_t>(items.size());
    std::vector<int32_t> out = items;
    if (n == 0) return out;
    std::vector<int32_t> e(n);
    if (n == 1) {
        e[0] = from;
    } else {
        SAMPLE *ramp = SAMPLE_new();
        SAMPLE_setCount(ramp, n);
        SAMPLE_line(ramp, 0, from, n - 1, to);
        e.assign(ramp->items, ramp->items + n);
        SAMPLE_delete(&ramp);
    }
    for (int32_t i = 0; i < n; i++) {
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(items[i]) * static_cast<uint32_t>(e[i])) >> 15;
    }
    return out;
}

TEST(SoundEnvelope, DecayAndAttackMatchTheLineRamp) {
    uint32_t state = 12345;
    for (int32_t n : {1, 2, 3, 8, 9, 10, 17, 100, 11025, 32767, 32768, 32769, 44100, 88200}) {
        SCOPED_TRACE(n);
        Array s(n);
        for (int32_t i = 0; i < n; i++) {
            state = state * 1664525u + 1013904223u;
            s.a->items[i] = static_cast<int32_t>(state);  // full range: the products wrap
        }
        const std::vector<int32_t> original = s.items();
        SOUND_decay(s.a);
        EXPECT_EQ(s.items(), rampReference(original, 32767, 0));
        for (int32_t i = 0; i < n; i++) s.a->items[i] = original[i];
        SOUND_attack(s.a);
        EXPECT_EQ(s.items(), rampReference(original, 0, 32767));
    }
}

TEST(SoundEnvelope, DecayEnds) {
    Array s(44100, 32767);
    SOUND_decay(s.a);
    EXPECT_EQ(s.a->items[0], 32766);  // 32767 * 32767 >> 15
    EXPECT_EQ(s.a->items[44099], 0);
    Array one(1, 100);
    SOUND_decay(one.a);
    EXPECT_EQ(one.a->items[0], 99);
    SOUND_attack(one.a);
    EXPECT_EQ(one.a->items[0], 0);
    Array none(0);
    SOUND_decay(none.a);
    SOUND_fadeOut(none.a);  // the step 2^30 / count must not divide by zero
    SOUND_fadeIn(none.a);
    EXPECT_EQ(none.a->count, 0);
}

TEST(SoundEnvelope, FadesStepTheGain) {
    struct Case { void (*fade)(SAMPLE *); int32_t fill; std::vector<int32_t> want; };
    const Case kCases[] = {
        {SOUND_fadeOut, 32768, {32768, 24576, 16384, 8192}},  // gain 32768, then -8192 per item
        {SOUND_fadeIn, 32768, {0, 8192, 16384, 24576}},
        {SOUND_fadeOut, -4, {-4, -3, -2, -1}},                // >> 15 floors
        {SOUND_fadeOut, 1 << 17, {0, -32768, -65536, 32768}},  // products keep their low 32 bits
        // 2^30 / 3 leaves a remainder: the accumulator carries the fraction,
        // so the second step is 10923, not the first step's 10922 again.
        {SOUND_fadeOut, 32768, {32768, 21846, 10923}},
        {SOUND_fadeIn, 32768, {0, 10922, 21845}},
        // Five items: the steps are 6553 and 6554 by turns.
        {SOUND_fadeOut, 32768, {32768, 26215, 19661, 13108, 6554}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fill << " over " << c.want.size());
        Array s(static_cast<int32_t>(c.want.size()), c.fill);
        c.fade(s.a);
        EXPECT_EQ(s.items(), c.want);
    }
}

}  // namespace
