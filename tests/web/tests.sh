#!/usr/bin/env bash
# Node's test runner over the page's test files one file at a time (each starts
# its own browser), with every file run and the run failed if any failed: Node
# 18, Debian 12's, has no --test-concurrency.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
status=0
for file in tests/web/*.test.mjs; do
  node --test "$file" || status=1
done
exit "$status"
