#!/usr/bin/env bash
# tools/deps.sh --list: each group holds the packages its commands cannot do
# without, from every line of the group's list (a reader that keeps only the
# first line loses most of them).
set -euo pipefail
cd "$(dirname "$0")/../.."
status=0
while read -r group package; do
  list=$(bash tools/deps.sh --list "$group")
  grep -qx "$package" <<<"$list" || { echo "deps: group $group lacks $package" >&2; status=1; }
done <<'TABLE'
show libsdl2-dev
capture libpng-dev
capture libavformat-dev
capture libswresample-dev
test libavcodec-dev
test libgtest-dev
test libbenchmark-dev
test xvfb
test groff-base
test ffmpeg
web emscripten
web node-acorn
web-test emscripten
web-test chromium
web-test libavformat-dev
package file
package lintian
cross-aarch64 qemu-user
cross-s390x g++-s390x-linux-gnu
TABLE
# An unknown group is refused, not taken as empty.
if bash tools/deps.sh --list nosuchgroup >/dev/null 2>&1; then
  echo "deps: an unknown group was accepted" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "deps: every group holds its packages"
exit "$status"
