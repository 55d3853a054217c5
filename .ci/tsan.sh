#!/usr/bin/env bash
# The real show under ThreadSanitizer: plovdemo in a window on Xvfb with SDL's
# disk audio driver, 30 s of music restarts (space, 0) while the sound plays,
# then Escape. Any report, or a status other than 0, fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake -S . -B build/tsan -DPLOVDEMO_TSAN=ON -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_CAPTURE=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/tsan -j "$(nproc)" --target plovdemo
TSAN_OPTIONS="halt_on_error=1:exitcode=66" E2E_SECONDS=30 bash tests/e2e/x11.sh restarts build/tsan/demo/plovdemo
