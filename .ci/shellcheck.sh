#!/usr/bin/env bash
# Every shell script of the tree passes shellcheck; a deliberate exception is
# a directive beside the line it concerns, with a comment that says why.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh lint
mapfile -t scripts < <(find . \( -path './build*' -o -path ./.git \) -prune -o \
  -type f \( -name '*.sh' -o -path ./.ci/run \) -print | sort)
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
