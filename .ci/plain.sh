#!/usr/bin/env bash
# The plain build (PLOVDEMO_PLAIN: every hand-vectorised fast path left out):
# the whole suite, among it the test that its recorded runs of
# tools/hashrun.sh give the same frame and sound hashes as the normal build's
# (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=plain bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
