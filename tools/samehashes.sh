#!/usr/bin/env bash
# Records the fixed runs of tools/hashrun.sh with two recorders and fails
# unless both print the same lines: the same frames, the same sound and the
# same WAV files. The plain build's test compares its recorder with the normal
# build's this way.
# usage: tools/samehashes.sh REFERENCE_CAPTURE CAPTURE
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/samehashes.sh REFERENCE_CAPTURE CAPTURE" >&2
  exit 2
fi
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$here/hashrun.sh" "$1" >"$out/reference" &
reference=$!
bash "$here/hashrun.sh" "$2" >"$out/this"
wait "$reference"
if ! cmp -s "$out/reference" "$out/this"; then
  echo "samehashes: $2 records other frames or sound than $1 (first differences: reference <, this >):" >&2
  diff "$out/reference" "$out/this" | head -n 20 >&2 || true
  exit 1
fi
echo "samehashes: $(wc -l <"$out/this") frame, sound and WAV hashes equal the reference's"
