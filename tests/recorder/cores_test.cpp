// The recorder's thread count follows the processors the process may run on.
#include <gtest/gtest.h>
#include <sched.h>

#include "recorder/cores.h"

namespace {

TEST(Cores, CountTheAffinitySetWithinTheCap) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    const int32_t all = CPU_COUNT(&saved);
    EXPECT_EQ(CORES_usable(1024), all);
    EXPECT_EQ(CORES_usable(1), 1);
    EXPECT_EQ(CORES_usable(0), 1);  // never no thread at all
    // Down to one processor of the set, as under taskset -c N.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) { CPU_SET(cpu, &one); break; }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int32_t narrowed = CORES_usable(8);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(narrowed, 1);
}

}  // namespace
