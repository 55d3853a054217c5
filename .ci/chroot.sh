#!/usr/bin/env bash
# Runs a command as root inside a Debian root made by tools/debroot.sh, with
# what Xvfb, Chromium and QEMU need mounted there: /proc, /sys and /dev (with
# /dev/pts and /dev/shm). Meant to run under `unshare --mount`, so that the
# mounts live in a namespace of their own and end with it.
# usage: .ci/chroot.sh ROOT COMMAND...
set -euo pipefail
root=$1
shift
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
exec chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 TERM=dumb CI=true "$@"
