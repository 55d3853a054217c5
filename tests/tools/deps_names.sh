#!/usr/bin/env bash
# Every package of every group of tools/deps.sh is one that apt can install on
# this system's release (Debian 12 and 13 name some differently): each name has
# an install candidate in the package lists apt already has, asked of
# apt-cache alone, so nothing is downloaded. Exit 77 (skipped) without apt or
# its lists, unless CI=true, where that fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() {
  if [ "${CI:-}" = true ]; then echo "FAIL: $1"; exit 1; fi
  echo "skipped: $1"
  exit 77
}
command -v apt-cache >/dev/null || skip "apt-cache is not installed"
[ -n "$(apt-cache pkgnames 2>/dev/null | head -n 1)" ] || skip "apt has no package lists (run apt-get update)"
release=$(sed -n 's/^PRETTY_NAME=//p' /etc/os-release 2>/dev/null | tr -d '"')

mapfile -t groups < <(sed -n 's/^group\[\([^]]*\)\]=.*/\1/p' tools/deps.sh)
[ ${#groups[@]} -gt 0 ] || { echo "deps: no group found in tools/deps.sh" >&2; exit 1; }
status=0
for g in "${groups[@]}"; do
  mapfile -t packages < <(bash tools/deps.sh --list "$g")
  # One block per name: "NAME:", then "  Candidate: VERSION" or "(none)"; a
  # name apt has never heard of has no block at all.
  policy=$(apt-cache policy "${packages[@]}" 2>/dev/null)
  declare -A known=()
  while read -r name; do known[$name]=1; done < <(awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
                                                     /^  Candidate: / && $2 != "(none)" { print name }' <<<"$policy")
  for p in "${packages[@]}"; do
    [ -n "${known[$p]:-}" ] || { echo "deps: group $g names $p, which apt cannot install on $release" >&2; status=1; }
  done
  unset known
done
[ "$status" -eq 0 ] && echo "deps: every package of ${#groups[@]} groups can be installed on $release"
exit "$status"
