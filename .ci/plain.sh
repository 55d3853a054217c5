#!/usr/bin/env bash
# The plain build (PLOVDEMO_PLAIN: every hand-vectorised fast path left out):
# the whole suite, then the recorded runs of tools/hashrun.sh, whose frame and
# sound hashes must equal the normal build's.
set -euo pipefail
cd "$(dirname "$0")/.."
PLOVDEMO_BUILD=build/plain bash tools/test.sh -DPLOVDEMO_PLAIN=ON -DPLOVDEMO_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake -S . -B build/release >/dev/null
cmake --build build/release -j "$(nproc)" --target plovdemo-capture
bash tools/hashrun.sh build/release/recorder/plovdemo-capture >build/plain/hashes-normal.txt
bash tools/hashrun.sh build/plain/recorder/plovdemo-capture >build/plain/hashes-plain.txt
if ! cmp -s build/plain/hashes-normal.txt build/plain/hashes-plain.txt; then
  echo "plain: the plain build's frames or sound differ from the normal build's (normal <, plain >):" >&2
  diff build/plain/hashes-normal.txt build/plain/hashes-plain.txt | head -n 20 >&2
  exit 1
fi
echo "plain: $(wc -l <build/plain/hashes-plain.txt) frame and sound hashes equal the normal build's"
