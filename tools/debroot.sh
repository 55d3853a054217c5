#!/usr/bin/env bash
# Makes a minimal Debian root with debootstrap, fetching from the mirror this
# machine's apt uses, for checks that nothing installed here by hand can fool.
# A root of this machine's own release gets this machine's apt sources (so
# security updates and any further source reach it too); a root of another
# release gets that release's Debian sources from the same mirrors.
# usage: tools/debroot.sh ROOT [RELEASE]   (as root; ROOT is an empty or missing
#        folder; RELEASE: bookworm or 12 (the default), trixie or 13)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: tools/debroot.sh ROOT [bookworm|trixie]" >&2; exit 2; }
root=$1
declare -A codename=([12]=bookworm [bookworm]=bookworm [13]=trixie [trixie]=trixie)
declare -A number=([bookworm]=12 [trixie]=13)
release=${codename[${2:-12}]:-}
[ -n "$release" ] || { echo "debroot: unknown release '$2' (known: bookworm, 12, trixie, 13)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "debroot: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "debroot: as root run: apt-get install debootstrap" >&2; exit 1; }

# The first Debian mirror (and security mirror) this machine's apt sources
# name, in either format; none found leaves debootstrap its own default.
sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
firstUri() {
  cat "${sources[@]}" 2>/dev/null |
    sed -n -e "s/^URIs: *\([^ ]*\/$1\)\/*\$/\1/p" -e "s/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\/$1\)\/* .*/\2/p" |
    head -n 1 || true
}
mirror=$(firstUri debian)
security=$(firstUri debian-security)
host=$(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release)

mkdir -p "$root"
echo "debroot: making a Debian ${number[$release]} root ($release) in $root${mirror:+ from $mirror}"
if ! debootstrap --variant=minbase "$release" "$root" ${mirror:+"$mirror"} >"$root.debootstrap.log" 2>&1; then
  tail -n 20 "$root.debootstrap.log" >&2
  exit 1
fi
rm -f "$root.debootstrap.log"
rm -f "$root/etc/apt/sources.list"
if [ "$release" = "$host" ]; then
  # The files that are in use, not those set aside under other endings.
  for f in "${sources[@]}"; do
    [ -f "$f" ] && cp "$f" "$root$f"
  done
else
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${security:-http://deb.debian.org/debian-security}
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# This machine's own trust anchors (a local CA that its network's proxy
# signs with), so that the root reaches the package registries over TLS as
# the machine does; the root's ca-certificates takes them in when installed.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -R /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
