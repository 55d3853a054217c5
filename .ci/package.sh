#!/usr/bin/env bash
# The Debian package of the test pass's build: lintian finds no error in it
# (but the default maintainer's placeholder address), and it installs into a
# fresh Debian 12 root made with debootstrap, with the dependencies it
# declares, and runs there (tools/debcheck.sh does both).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh package
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.debootstrap.log"' EXIT
bash tools/debcheck.sh "$root"
