#!/usr/bin/env bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the by-hand soak (100,000 frames with full main scenes) among it: any report
# fails the run. The key table's rows in the window (e2e_keys_plovdemo_*) are
# the test pass's alone (the sanitize preset leaves them out): the same key
# paths run here under the window's keys check and the recorder's key
# scripts, and the rows would take a third of the pass on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=sanitize bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
