#!/usr/bin/env bash
# CI pass: the show built as a web page and checked in headless Chromium
# (desktop and phone emulation), Firefox ESR and WebKit against the headless
# recorder, and the backend contract test on the web host in all three.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/web/run.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
