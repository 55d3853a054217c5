#include "core/random.h"

#include <gtest/gtest.h>

// The generator's state is process-wide, so every test seeds it first; the
// unseeded state 1 is restored by seeding 1.

TEST(Random, ReproducesTheRuntimeSequenceFromStateOne) {
    RANDOM_seed(1);
    EXPECT_EQ(RANDOM_rand15(), 41);
    EXPECT_EQ(RANDOM_rand15(), 18467);
    EXPECT_EQ(RANDOM_rand15(), 6334);
}

TEST(Random, ReproducesTheShowSeed) {
    RANDOM_seed(829760106);
    for (int32_t want : {28713, 19352, 12885, 5100}) EXPECT_EQ(RANDOM_rand15(), want);
    RANDOM_seed(829760106);
    for (int32_t want : {940886936, 422220780, 897088252}) EXPECT_EQ(RANDOM_next30(), want);
}

TEST(Random, Next30IsTwoDrawsHighFirst) {
    RANDOM_seed(12345);
    const int32_t high = RANDOM_rand15(), low = RANDOM_rand15();
    RANDOM_seed(12345);
    EXPECT_EQ(RANDOM_next30(), (high << 15) | low);
}

TEST(Random, StaysInRangeAcrossTheStateSpace) {
    // Seeds near the top of the unsigned range exercise the wrap-around of the
    // multiply-add; the sanitizer build would stop on signed overflow.
    for (uint32_t seed : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        RANDOM_seed(seed);
        for (int i = 0; i < 10000; ++i) {
            const int32_t r = RANDOM_rand15();
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
            const int32_t n = RANDOM_next30();
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 1073741823);
        }
    }
}
