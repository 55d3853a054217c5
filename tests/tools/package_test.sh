#!/usr/bin/env bash
# cpack in a tree that leaves out part of the package refuses, as a packager
# meets it: status non-zero, no .deb, and one line that names the switch to
# turn on (the first row is tools/show.sh's tree). Each row configures a tree
# of its own (no build: cpack stops first).
# usage: tests/tools/package_test.sh [CMAKE_OPTION...]   (given to every
#        configure step)
set -uo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
row=0
while IFS='|' read -r options want; do
  row=$((row + 1))
  tree=$tmp/tree$row
  # shellcheck disable=SC2086  # the row's options are words
  if ! cmake -S "$source" -B "$tree" $options "$@" >"$tmp/configure.log" 2>&1; then
    cat "$tmp/configure.log"
    echo "package: configuring with $options failed" >&2
    status=1
    continue
  fi
  out=$(cd "$tree" && cpack -G DEB 2>&1) && { echo "package: cpack packed a tree with $options" >&2; status=1; }
  debs=("$tree"/*.deb)
  [ -e "${debs[0]}" ] && { echo "package: cpack left ${debs[0]} from a tree with $options" >&2; status=1; }
  named=$(grep -c -- "cmake $want $tree" <<<"$out")
  [ "$named" -eq 1 ] || { printf '%s\n' "$out"; echo "package: want one line naming '$want' after $options" >&2; status=1; }
done <<'TABLE'
-DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_CAPTURE=OFF|-DPLOVDEMO_CAPTURE=ON
-DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_VIDEO=OFF|-DPLOVDEMO_VIDEO=ON
-DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_SDL=OFF|-DPLOVDEMO_SDL=ON
TABLE
[ "$status" -eq 0 ] && echo "package: every incomplete tree refuses to pack, naming its switch"
exit "$status"
