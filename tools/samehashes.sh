#!/usr/bin/env bash
# Records the fixed runs of tools/hashrun.sh with two recorders and fails
# unless both print the same lines: the same frames, the same sound and the
# same WAV files. The plain build's test compares its recorder with the normal
# build's this way, and tools/cross.sh another machine's, run by RUNNER (an
# emulator), with this machine's.
# usage: tools/samehashes.sh REFERENCE_CAPTURE CAPTURE [RUNNER...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: tools/samehashes.sh REFERENCE_CAPTURE CAPTURE [RUNNER...]" >&2
  exit 2
fi
here=$(dirname "$0")
reference=$1
capture=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$here/hashrun.sh" "$reference" >"$out/reference" &
referenceRun=$!
bash "$here/hashrun.sh" "$capture" "$@" >"$out/this"
wait "$referenceRun"
if ! cmp -s "$out/reference" "$out/this"; then
  echo "samehashes: $capture records other frames or sound than $reference (first differences: reference <, this >):" >&2
  diff "$out/reference" "$out/this" | head -n 20 >&2 || true
  exit 1
fi
echo "samehashes: the same $(grep -c '^[a-z]* [0-9]' "$out/this") frames, sounds and WAV files as $reference"
