#!/usr/bin/env bash
# The show runs on the template backend for a few seconds of its real clock
# and ends with status 0 when told to, as a closed window ends it.
# usage: nullshow.sh PROGRAM [RUNNER...]   (RUNNER: a cross build's emulator)
set -euo pipefail
program=$1
shift
"$@" "$program" &
pid=$!
# The show is meant to run for ever: still running after its start-up and a
# stretch of the main scene is the check, so this wait is the run itself.
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  echo "nullshow: the show ended by itself with status $status" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "nullshow: status $status after SIGTERM, not 0" >&2; exit 1; }
echo "nullshow: ran and ended with status 0"
