#!/usr/bin/env bash
# Other machines: 64-bit ARM and big-endian s390x through user-mode QEMU, and
# 32-bit x86 on this processor itself (the 32-bit machine of the run, which
# costs no emulation), build with warnings as errors, pass the unit tests and
# record the runs of tools/hashrun.sh frame for frame and sample for sample as
# this machine does.
set -euo pipefail
cd "$(dirname "$0")/.."
# The test pass has built the host's recorder already.
if [ -x build/release/recorder/plovdemo-capture ]; then
  export PLOVDEMO_HOST_CAPTURE=build/release/recorder/plovdemo-capture
fi
for arch in aarch64 s390x i386; do
  start=$SECONDS
  bash tools/cross.sh "$arch" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  echo "cross: $arch took $((SECONDS - start)) s"
done
