// cores.h -- how many threads the recorder's encoders and PNG workers start:
// the processors this process may run on (its affinity set, as taskset or a
// container's cpuset leaves it), not the machine's count.
#pragma once
#include <cstdint>

// The processors of the affinity set, at most `most` and at least 1.
int32_t CORES_usable(int32_t most);
