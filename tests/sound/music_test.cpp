#include "sound/music.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kN = 44100;

struct Draws { int32_t r[6]; };

Draws drawsFrom(uint32_t seed) {
    RANDOM_seed(seed);
    Draws d;
    for (int32_t &r : d.r) r = RANDOM_rand15();
    return d;
}

// The first seed whose six draws satisfy `want`.
uint32_t seedWhere(const std::function<bool(const Draws &)> &want) {
    for (uint32_t seed = 1;; seed++) {
        if (want(drawsFrom(seed))) return seed;
    }
}

bool rotationBits(const Draws &d, int32_t bits) {
    for (int32_t i = 0; i < 4; i++) {
        if ((d.r[1 + i] & 1) != ((bits >> i) & 1)) return false;
    }
    return true;
}

SAMPLE *arrayOf(int32_t count, const std::function<int32_t(int32_t)> &item) {
    SAMPLE *a = SAMPLE_new();
    SAMPLE_setCount(a, count);
    for (int32_t i = 0; i < count; i++) a->items[i] = item(i);
    return a;
}

// A bank of one instrument: an 11025-item hit that is 1000 at item 0, else 0,
// so every hit shows up as one item of the pattern.
struct Bank : testing::Test {
    MUSIC *music = nullptr;
    void SetUp() override {
        music = MUSIC_new();
        ASSERT_NE(music, nullptr);
        MUSIC_addInstrument(music, arrayOf(11025, [](int32_t i) { return i == 0 ? 1000 : 0; }));
    }
    void TearDown() override { MUSIC_delete(&music); }
    // Pattern items that are not 0, as {index, value}.
    std::vector<std::pair<int32_t, int32_t>> hits() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < music->pattern->count; i++) {
            if (music->pattern->items[i] != 0) out.push_back({i, music->pattern->items[i]});
        }
        return out;
    }
};

TEST(Music, NewRecord) {
    MUSIC *music = MUSIC_new();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->tick, 0);
    EXPECT_EQ(music->period, 300);
    ASSERT_NE(music->output, nullptr);
    EXPECT_EQ(music->output->count, kN);
    EXPECT_EQ(SAMPLE_min(music->output), 0);
    EXPECT_EQ(SAMPLE_max(music->output), 0);
    ASSERT_NE(music->instruments, nullptr);
    EXPECT_EQ(music->instruments->count, 0);
    EXPECT_EQ(music->pattern, nullptr);
    MUSIC_delete(&music);
    EXPECT_EQ(music, nullptr);
    MUSIC_delete(&music);  // refused, no crash
    MUSIC_delete(nullptr);
}

TEST_F(Bank, TickCountsOnlyOnceAPatternExists) {
    MUSIC_tick(music);
    EXPECT_EQ(music->tick, 0);
    MUSIC_patternSingle(music);
    MUSIC_tick(music);
    MUSIC_tick(music);
    EXPECT_EQ(music->tick, 2);
    MUSIC_tick(nullptr);
}

TEST_F(Bank, RotationIsTheSumOfFourDrawnHalvings) {
    struct Case { int32_t bits, rotation; };
    constexpr Case kCases[] = {
        {0x0, 0},       // r2..r5 all even
        {0xF, 41343},   // all odd: 22050 + 11025 + 5512 + 2756
        {0x1, 22050},
        {0x8, 2756},
        {0x6, 16537},   // 11025 + 5512
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.bits);
        RANDOM_seed(seedWhere([&](const Draws &d) { return rotationBits(d, c.bits); }));
        MUSIC_patternSingle(music);
        EXPECT_EQ(hits(), (std::vector<std::pair<int32_t, int32_t>>{{c.rotation, 1000}}));
    }
}

TEST_F(Bank, BuildersDrawFiveOrSixValues) {
    struct Case { void (*build)(MUSIC *); int32_t draws; };
    const Case kCases[] = {
        {MUSIC_patternSingle, 5}, {MUSIC_patternSingleDecayed, 5}, {MUSIC_patternBeats, 6},
        {MUSIC_patternBeatsDecayed, 6}, {MUSIC_patternSpaced, 6},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.draws);
        RANDOM_seed(99);
        for (int32_t i = 0; i < c.draws; i++) RANDOM_rand15();
        const int32_t next = RANDOM_rand15();
        RANDOM_seed(99);
        c.build(music);
        EXPECT_EQ(RANDOM_rand15(), next);
    }
}

TEST_F(Bank, BeatsPlaceEvenHitsAtFallingGain) {
    struct Case { int32_t e; std::vector<std::pair<int32_t, int32_t>> want; };
    const Case kCases[] = {
        {0, {{0, 1000}}},  // one hit, x4 >> 2 keeps full gain
        {1, {{0, 750}, {22050, 750}}},
        {2, {{0, 500}, {11025, 500}, {22050, 500}, {33075, 500}}},
        // N / 8 = 5512 does not divide N: the eighth hit lands at 44096, not 0
        {3, {{5512, 250}, {11024, 250}, {16536, 250}, {22048, 250}, {27560, 250}, {33072, 250},
             {38584, 250}, {44096, 250}}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.e);
        RANDOM_seed(seedWhere([&](const Draws &d) { return rotationBits(d, 0) && d.r[5] % 4 == c.e; }));
        MUSIC_patternBeats(music);
        EXPECT_EQ(hits(), c.want);
    }
}

TEST_F(Bank, SpacedPlacesOddHitsOnAGrid) {
    struct Case { int32_t e; std::vector<std::pair<int32_t, int32_t>> want; };
    const Case kCases[] = {
        {0, {{7350, 1000}, {14700, 1000}, {22050, 1000}, {29400, 1000}, {36750, 1000}}},  // 5 of 6
        {1, {{22050, 750}}},  // one hit, rotated by N / 2
        {2, {{11025, 500}, {22050, 500}, {33075, 500}}},
        {3, {{5512, 250}, {11024, 250}, {16536, 250}, {22048, 250}, {27560, 250}, {33072, 250},
             {38584, 250}}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.e);
        RANDOM_seed(seedWhere([&](const Draws &d) { return rotationBits(d, 0) && d.r[5] % 4 == c.e; }));
        MUSIC_patternSpaced(music);
        EXPECT_EQ(hits(), c.want);
    }
}

// Item i of the decay ramp over one second.
int32_t ramp(int32_t i) {
    SAMPLE *e = SAMPLE_new();
    SAMPLE_setCount(e, kN);
    SAMPLE_line(e, 0, 32767, kN - 1, 0);
    const int32_t v = e->items[i];
    SAMPLE_delete(&e);
    return v;
}

TEST_F(Bank, BeatsDecayedAttenuateEarlierHitsAgain) {
    RANDOM_seed(seedWhere([](const Draws &d) { return rotationBits(d, 0) && d.r[5] % 4 == 1; }));
    MUSIC_patternBeatsDecayed(music);
    // First hit: decayed at item 0 (x 32767 >> 15), moved to 22050, decayed
    // there by the second pass, moved back to 0. Second hit: decayed once.
    const int32_t first = (999 * ramp(22050)) >> 15;
    EXPECT_EQ(hits(), (std::vector<std::pair<int32_t, int32_t>>{{0, (first * 3) >> 2}, {22050, (999 * 3) >> 2}}));
}

TEST_F(Bank, SingleDecayedFadesTheWholeSecond) {
    MUSIC *m = MUSIC_new();
    MUSIC_addInstrument(m, arrayOf(11025, [](int32_t) { return 1000; }));
    RANDOM_seed(seedWhere([](const Draws &d) { return rotationBits(d, 0x1); }));
    MUSIC_patternSingleDecayed(m);
    const SAMPLE *p = m->pattern;
    EXPECT_EQ(p->items[22050], 999);
    EXPECT_EQ(p->items[22050 + 11024], (1000 * ramp(11024)) >> 15);
    EXPECT_EQ(p->items[22050 + 11025], 0);
    EXPECT_EQ(p->items[0], 0);
    MUSIC_delete(&m);
}

TEST(Music, InstrumentLengthIsCutOrPaddedToTheSecond) {
    for (int32_t length : {88200, 11025}) {
        SCOPED_TRACE(length);
        MUSIC *m = MUSIC_new();
        MUSIC_addInstrument(m, arrayOf(length, [](int32_t i) { return i + 1; }));
        RANDOM_seed(seedWhere([](const Draws &d) { return rotationBits(d, 0); }));
        MUSIC_patternSingle(m);
        ASSERT_EQ(m->pattern->count, kN);
        for (int32_t i = 0; i < kN; i++) ASSERT_EQ(m->pattern->items[i], i < length ? i + 1 : 0) << i;
        MUSIC_delete(&m);
    }
}

TEST(Music, InstrumentIsPickedByTheFirstDraw) {
    MUSIC *m = MUSIC_new();
    for (int32_t k = 0; k < 3; k++) MUSIC_addInstrument(m, arrayOf(100, [k](int32_t) { return k + 1; }));
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const int32_t want = drawsFrom(seed).r[0] % 3 + 1;
        RANDOM_seed(seed);
        MUSIC_patternSingle(m);
        EXPECT_EQ(SAMPLE_max(m->pattern), want) << seed;
    }
    MUSIC_delete(&m);
}

TEST(Music, MissingPartsAreSkipped) {
    MUSIC *m = MUSIC_new();
    // An empty bank: the pattern is cleared, nothing divides by zero.
    MUSIC_patternBeats(m);
    ASSERT_NE(m->pattern, nullptr);
    EXPECT_EQ(SAMPLE_max(m->pattern), 0);
    EXPECT_FALSE(MUSIC_addInstrument(m, nullptr));
    SAMPLE *loose = arrayOf(4, [](int32_t) { return 1; });
    EXPECT_FALSE(MUSIC_addInstrument(nullptr, loose));
    SAMPLE_delete(&loose);
    // No output or no bank: no pattern made and nothing drawn.
    LIST *bank = m->instruments;
    m->instruments = nullptr;
    RANDOM_seed(3);
    MUSIC_patternSpaced(m);
    MUSIC_patternSingle(nullptr);
    const Draws d = drawsFrom(3);
    RANDOM_seed(3);
    MUSIC_patternSingle(m);
    EXPECT_EQ(RANDOM_rand15(), d.r[0]);
    m->instruments = bank;
    MUSIC_delete(&m);
}

// The grid builders as their rule reads, step by step on a second of n items:
// every hit added, the second decayed when asked, turned by the spacing; then
// the gain (4 - e) / 4 and the drawn rotation.
std::vector<int32_t> ruleBuilt(const SAMPLE *instrument, int32_t n, const Draws &d, bool spaced, bool decayed) {
    const int32_t e = d.r[5] % 4;
    const int32_t hits = spaced ? (e == 0 ? 5 : (1 << e) - 1) : 1 << e;
    const int32_t spacing = n / (spaced ? hits + 1 : hits);
    const int32_t rotation =
        (d.r[1] & 1) * (n >> 1) + (d.r[2] & 1) * (n >> 2) + (d.r[3] & 1) * (n >> 3) + (d.r[4] & 1) * (n >> 4);
    SAMPLE *p = arrayOf(n, [](int32_t) { return 0; });
    for (int32_t h = 0; h < hits; h++) {
        SAMPLE_add(p, instrument);
        if (decayed) SOUND_decay(p);
        SAMPLE_rotateRight(p, spacing);
    }
    SAMPLE_multiply(p, 4 - e);
    SAMPLE_shiftRight(p, 2);
    SAMPLE_rotateRight(p, rotation);
    std::vector<int32_t> items(p->items, p->items + n);
    SAMPLE_delete(&p);
    return items;
}

// The grid builders do not turn the second after every hit; whatever way they
// take, the items are the rule's: for every hit count, instruments shorter and
// longer than the second, items large enough to wrap in 32 bits, seconds of
// other lengths (the decay's multipliers follow the length) and several
// builds on one record.
TEST(Music, GridBuildersGiveTheRulesItems) {
    struct Builder { void (*build)(MUSIC *); bool spaced, decayed; };
    constexpr Builder kBuilders[] = {
        {MUSIC_patternBeats, false, false},
        {MUSIC_patternBeatsDecayed, false, true},
        {MUSIC_patternSpaced, true, false},
    };
    std::mt19937 values(7);
    for (int32_t length : {11025, 44100, 88200, 3}) {
        // Mostly sound-sized items, now and then one near the 32-bit limits.
        SAMPLE *instrument = arrayOf(length, [&](int32_t) {
            const int32_t v = static_cast<int32_t>(values());
            return values() % 16 == 0 ? v : v >> 14;
        });
        MUSIC *m = MUSIC_new();
        MUSIC_addInstrument(m, instrument);
        for (int32_t n : {44100, 1000, 7, 44100}) {
            SAMPLE_setCount(m->output, n);
            for (const auto &b : kBuilders)
                for (int32_t e = 0; e < 4; e++) {
                    SCOPED_TRACE(testing::Message() << "instrument " << length << ", second " << n << ", e " << e
                                                    << (b.spaced ? " spaced" : b.decayed ? " decayed beats" : " beats"));
                    // A rotation of its own for each hit count.
                    const uint32_t seed =
                        seedWhere([&](const Draws &d) { return d.r[5] % 4 == e && rotationBits(d, (3 * e + 1) & 15); });
                    RANDOM_seed(seed);
                    b.build(m);
                    ASSERT_EQ(m->pattern->count, n);
                    EXPECT_EQ(std::vector<int32_t>(m->pattern->items, m->pattern->items + n),
                              ruleBuilt(instrument, n, drawsFrom(seed), b.spaced, b.decayed));
                }
        }
        MUSIC_delete(&m);
    }
}

TEST_F(Bank, BlendWeighsTheOldOutput) {
    MUSIC_blend(music, 4);  // no pattern yet: nothing
    EXPECT_EQ(SAMPLE_max(music->output), 0);
    RANDOM_seed(seedWhere([](const Draws &d) { return rotationBits(d, 0); }));
    MUSIC_patternSingle(music);
    music->output->items[0] = 9;
    music->output->items[1] = -7;
    MUSIC_blend(music, 1);  // n <= 1: nothing
    EXPECT_EQ(music->output->items[0], 9);
    MUSIC_blend(music, 4);
    EXPECT_EQ(music->output->items[0], (9 * 3 + 1000) / 4);
    EXPECT_EQ(music->output->items[1], -5);  // -21 / 4 truncates toward zero
}

TEST_F(Bank, PatternFollowsTheOutputLength) {
    MUSIC_patternSingle(music);
    SAMPLE_setCount(music->output, 1000);
    RANDOM_seed(seedWhere([](const Draws &d) { return rotationBits(d, 0xF); }));
    MUSIC_patternSingle(music);
    EXPECT_EQ(music->pattern->count, 1000);
    EXPECT_EQ(hits(), (std::vector<std::pair<int32_t, int32_t>>{{500 + 250 + 125 + 62, 1000}}));
}

}  // namespace
