#!/usr/bin/env bash
# Records the show's fixed comparison runs on the headless host and prints
# their hashes (plovdemo-capture --frame-hashes): one line per presented
# frame and one for the sound of each run, then the SHA-256 of the run's WAV
# file ("wav HASH"), each line led by the run's name.
# Two builds that print the same lines showed the same frames and played the
# same sound. CI compares the plain build with the normal one (.ci/plain.sh);
# a cross build runs its recorder under an emulator the same way.
# usage: tools/hashrun.sh CAPTURE [RUNNER...]
#   tools/hashrun.sh build/release/recorder/plovdemo-capture
#   tools/hashrun.sh build/arm64/recorder/plovdemo-capture qemu-aarch64 -L /usr/aarch64-linux-gnu
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: tools/hashrun.sh CAPTURE [RUNNER...]" >&2
  exit 2
fi
capture=$1
shift

# Space at frame 208 leads to the ball scene and at 206 to the logo scene
# (tests/demo-show/sequence_test.cpp); the other keys (they draw nothing from
# the generator) turn on glow, blur and the rate overlay, and walk every clear
# mode on both backgrounds, trails on and off, the rasters, the scroller, both
# frame rates and the music loop.
runs=(
  "ball 1700 120:G,140:B,160:8,208:SPACE,400:Q,500:F,520:F,600:Q,1000:W,1050:W,1080:Q,1100:W,1150:Q,1200:W,1250:4,1300:4,1350:1,1400:1,1450:5,1500:6,1550:0,1600:0"
  "logo 900 120:G,160:B,180:8,206:SPACE,400:W,450:Q,500:W,560:W,620:W"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for run in "${runs[@]}"; do
  read -r name frames keys <<<"$run"
  "$@" "$capture" --frames "$frames" --keys "$keys" --frame-hashes "$out/$name" --wav "$out/$name.wav"
  sed "s/^/$name /" "$out/$name"
  echo "$name wav $(sha256sum <"$out/$name.wav" | cut -d' ' -f1)"
done
