#!/usr/bin/env bash
# By-hand audit of the web page: builds it (tools/web.sh), installs Lighthouse
# from npm as bench/web/lighthouse/package-lock.json pins and checks it (no
# package scripts run) into build/web-cmake/lighthouse, and prints its four
# scores for desktop and mobile in Debian's Chromium, with each audit that
# did not pass.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh
command -v npm >/dev/null || { echo "lighthouse: npm is not installed" >&2; exit 1; }
folder=build/web-cmake/lighthouse
mkdir -p "$folder"
cp bench/web/lighthouse/package.json bench/web/lighthouse/package-lock.json "$folder/"
(cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node bench/web/lighthouse.mjs build/web "$folder/node_modules/lighthouse/cli/index.js"
