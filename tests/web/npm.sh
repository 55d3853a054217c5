#!/usr/bin/env bash
# Installs what the page tests take from npm (tests/web/npm/package.json:
# axe-core) into FOLDER/node_modules, exactly as the lock file pins it and
# checks it (its integrity hashes), running none of the packages' scripts.
# usage: tests/web/npm.sh FOLDER
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: tests/web/npm.sh FOLDER" >&2
  exit 2
fi
folder=$1
# Without npm the page tests skip the checks that need it, except in CI.
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is not installed: the page tests skip the accessibility check" >&2
  [ -z "${CI:-}" ] || exit 1
  exit 0
fi
source=$(dirname "$0")/npm
mkdir -p "$folder"
cp "$source/package.json" "$source/package-lock.json" "$folder/"
cd "$folder"
# The system's certificates, which hold the machine's own authorities too.
cafile=()
[ -f /etc/ssl/certs/ca-certificates.crt ] && cafile=(--cafile /etc/ssl/certs/ca-certificates.crt)
npm ci --ignore-scripts --no-audit --no-fund "${cafile[@]}"
