#!/usr/bin/env bash
# The libFuzzer targets, 60 seconds each (their tests, label fuzz); a crash,
# a leak or a hang fails.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_PRESET=fuzz bash tools/test.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
