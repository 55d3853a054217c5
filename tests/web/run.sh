#!/usr/bin/env bash
# The web page's browser test: installs the browsers (deps group web-test),
# builds the page (tools/web.sh, the web preset)
# and runs its tests (ctest --preset web): the native reference, the recorder
# and web-soundlog in build/release (a new folder gets the recorder alone), is
# built first, then the page tests run in headless Chromium with Node's test
# runner. Arguments go to the page's CMake configuration.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/deps.sh web-test
bash tools/web.sh "$@"
ctest --preset web
