#!/usr/bin/env bash
# The real show under ThreadSanitizer: plovdemo in a window on Xvfb with SDL's
# disk audio driver, 30 s of music restarts (space, 0) while the sound plays,
# then Escape. Any report, or a status other than 0, fails.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=tsan bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
