// cores.cpp -- the affinity set's size.
#include "recorder/cores.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <thread>

int32_t CORES_usable(int32_t most) {
    int32_t count = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) count = CPU_COUNT(&set);
#endif
    // A set wider than cpu_set_t's 1024 processors fails the call, and Windows'
    // C library has no such call: fall back to the machine's count.
    if (count <= 0) count = static_cast<int32_t>(std::thread::hardware_concurrency());
    if (count > most) count = most;
    return count < 1 ? 1 : count;
}
