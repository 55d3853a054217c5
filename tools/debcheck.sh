#!/usr/bin/env bash
# By hand (needs root and the network; takes minutes): builds the
# Debian package, checks it against Debian's policy with lintian (any error
# fails), and installs it into a fresh Debian 12 root with apt-get, which pulls
# in the dependencies the package declares, then runs both programs there.
# usage: tools/debcheck.sh [ROOT]   ROOT: an empty folder, or a root made by an
#                                  earlier run, to skip debootstrap
# PLOVDEMO_BUILD names the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PLOVDEMO_BUILD:-build/release}"
[ "$(id -u)" -eq 0 ] || { echo "debcheck: run as root (it uses chroot)" >&2; exit 1; }
bash tools/deps.sh package
root="${1:-$(mktemp -d)}"

cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=""
for f in "$build"/plovdemo_*.deb; do
  [ -z "$deb" ] || [ "$f" -nt "$deb" ] && deb=$f  # the newest
done
echo "package: $deb"
# Both programs and their pages, whatever the build's cache said.
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/plovdemo usr/bin/plovdemo-capture usr/libexec/plovdemo/plovdemo-capture usr/share/man/man6/plovdemo.6.gz \
  usr/share/man/man1/plovdemo-capture.1.gz usr/share/applications/plovdemo.desktop; do
  grep -q " \./$f\$" <<<"$contents" || { echo "debcheck: $deb lacks /$f" >&2; exit 1; }
done

# The default maintainer (PLOVDEMO_DEB_MAINTAINER) is a placeholder at
# localhost, an address lintian refuses in the Maintainer field and in the
# changelog's entry: with such an address, and only then, those two errors
# are expected.
expected=()
if [[ $(dpkg-deb -f "$deb" Maintainer) == *@localhost\> ]]; then
  expected=(--suppress-tags "bogus-mail-host,bogus-mail-host-in-debian-changelog")
fi
lintian --fail-on error "${expected[@]}" "$deb"
echo "lintian: no error in $deb"

if [ ! -f "$root/etc/debian_version" ]; then
  bash tools/debroot.sh "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/plovdemo.deb"
# The root has /proc as an installed system does (plovdemo-capture finds the
# recorder through /proc/self/exe), mounted in a namespace that ends with the
# command. Its mounts are made private first where / is a mount point; inside
# a chroot (CI's) it is not, and unshare's own --propagation private fails
# there, but CI runs its root in a private namespace of its own already.
# shellcheck disable=SC2016  # expanded by the inner shells, as meant
in_root() {
  unshare --mount --propagation unchanged sh -c '
    if mountpoint -q /; then mount --make-rprivate / || exit 1; fi
    exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      sh -c "mount -t proc proc /proc && exec \"\$@\"" sh "$@"' "$root" "$@"
}
in_root apt-get -q update >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends /tmp/plovdemo.deb
in_root plovdemo --version
in_root plovdemo-capture --frames 40 --frame-hashes /tmp/hashes
in_root tail -n 1 /tmp/hashes
# The window on an X server of this machine: Xlib reaches it through its
# abstract socket, which a chroot shares. Xvfb takes a free display itself and
# writes its number once it accepts clients.
xlog=$(mktemp)
xdisplay=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xdisplay" 2>"$xlog" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$xlog" "$xdisplay"' EXIT
for _ in $(seq 300); do
  [ -s "$xdisplay" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$xdisplay" ] || { cat "$xlog" >&2; echo "debcheck: Xvfb did not start" >&2; exit 1; }
display=:$(tr -dc 0-9 <"$xdisplay")
in_root env DISPLAY="$display" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=/tmp timeout --preserve-status -s INT 3 plovdemo --scale 2 &&
  status=0 || status=$?
echo "plovdemo --scale 2 on the X server $display, interrupted after 3 s: status $status (0 is a clean close)"
[ "$status" -eq 0 ] || { cat "$xlog" >&2; exit 1; }
echo "debcheck: the package installs and runs in $root"
