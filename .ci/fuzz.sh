#!/usr/bin/env bash
# The libFuzzer targets, 60 seconds each; a crash, a leak or a hang fails.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/fuzz -DPLOVDEMO_FUZZ=ON -DPLOVDEMO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/fuzz -j "$(nproc)"
for fuzzer in $(find build/fuzz -type f -name 'fuzz_*' -perm -u+x | sort); do
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz-seeds/$name" ] && seeds=("tests/fuzz-seeds/$name")
  echo "fuzzing $name for 60 s"
  "$fuzzer" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 "$corpus" "${seeds[@]}"
done
