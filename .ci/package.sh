#!/usr/bin/env bash
# The Debian package of the test pass's build installs into a fresh Debian 12
# root made with debootstrap, with the dependencies it declares, and runs there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh package
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.debootstrap.log"' EXIT
bash tools/debcheck.sh "$root"
