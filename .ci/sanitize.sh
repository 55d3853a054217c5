#!/usr/bin/env bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the by-hand soak (100,000 frames with full main scenes) among it: any report
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=sanitize bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
