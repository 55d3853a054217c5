#!/usr/bin/env bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer:
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_BUILD=build/sanitize bash tools/test.sh -DPLOVDEMO_SANITIZE=ON -DPLOVDEMO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
