#!/usr/bin/env bash
# Makes a minimal Debian 12 root with debootstrap, fetching from the mirror this
# machine's apt uses and given this machine's apt sources (so security updates
# reach it too), for checks that nothing installed here by hand can fool.
# usage: tools/debroot.sh ROOT   (as root; ROOT is an empty or missing folder)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: tools/debroot.sh ROOT" >&2; exit 2; }
root=$1
[ "$(id -u)" -eq 0 ] || { echo "debroot: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "debroot: as root run: apt-get install debootstrap" >&2; exit 1; }

# The first Debian mirror this machine's apt sources name, in either format;
# none found leaves debootstrap its own default.
sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
mirror=$(cat "${sources[@]}" 2>/dev/null |
  sed -n -e 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p' -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\/debian\)\/* bookworm .*/\2/p' |
  head -n 1 || true)

mkdir -p "$root"
echo "debroot: making a Debian 12 root in $root${mirror:+ from $mirror}"
if ! debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"} >"$root.debootstrap.log" 2>&1; then
  tail -n 20 "$root.debootstrap.log" >&2
  exit 1
fi
rm -f "$root.debootstrap.log"
# The same apt sources as this machine: the files that are in use, not those
# set aside under other endings.
rm -f "$root/etc/apt/sources.list"
for f in "${sources[@]}"; do
  [ -f "$f" ] && cp "$f" "$root$f"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
