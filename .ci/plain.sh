#!/usr/bin/env bash
# The plain build (PLOVDEMO_PLAIN: every hand-vectorised fast path left out):
# the whole suite, among it the test that its recorded runs of
# tools/hashrun.sh give the same frame and sound hashes as the normal build's
# (build/release). The key table's rows in the window (e2e_keys_plovdemo_*)
# are the test pass's alone (the plain preset leaves them out): they press
# keys, whose paths have no fast twin, and take a third of a suite's time on
# two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=plain bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
