#!/usr/bin/env bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the by-hand soak (100,000 frames with full main scenes) under them too:
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_BUILD=build/sanitize bash tools/test.sh -DPLOVDEMO_SANITIZE=ON -DPLOVDEMO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
build/sanitize/tests/demo-show/tests_demo_show --gtest_also_run_disabled_tests --gtest_filter='Soak.DISABLED_*'
