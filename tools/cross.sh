#!/usr/bin/env bash
# Builds PLOVDEMO for another machine, runs its tests there through Debian's
# user-mode QEMU, then records the fixed runs of tools/hashrun.sh on that
# machine and on this one: every frame hash, the sound hashes and the WAV
# files must be the same.
#
# usage: tools/cross.sh ARCH [CMAKE OPTION...]
#   ARCH: aarch64 (64-bit ARM, unsigned char), s390x (IBM Z, big-endian),
#   i386 (32-bit x86, run without QEMU), armhf (32-bit ARM), riscv64 (from
#   Debian 13 on) or ppc64el (64-bit little-endian POWER)
#   Extra options go to the target's configure step, e.g. -DPLOVDEMO_PLAIN=ON.
# Folders: build/cross/ARCH/{sysroot,build} for the target, build/cross/host for
# the host's recorder (PLOVDEMO_CROSS_DIR replaces build/cross); or
# PLOVDEMO_HOST_CAPTURE names a host recorder already built.
#
# Installs what is missing: the cross compiler and QEMU (tools/deps.sh), the
# target architecture in dpkg and its package lists, and the target's libpng,
# zlib and GoogleTest packages, downloaded and unpacked into the sysroot
# folder rather than installed. Installing them would tie them to the host's
# versions of the same libraries, and a host whose libraries carry security
# updates that the target's archive lacks (s390x has none in Debian 12's
# security archive) could not take them at all.
set -euo pipefail
cd "$(dirname "$0")/.."

# One row per machine: the name tools/cross.sh takes (and its toolchain file's
# and deps group's), Debian's name of the architecture, and the first Debian
# release whose archive has it.
targets="aarch64 arm64 12
s390x s390x 12
i386 i386 12
armhf armhf 12
riscv64 riscv64 13
ppc64el ppc64el 12"
read -r _ debarch since <<<"$(awk -v arch="${1:-}" '$1 == arch' <<<"$targets")"
if [ -z "${debarch:-}" ]; then
  echo "usage: tools/cross.sh $(awk '{ print $1 }' <<<"$targets" | paste -sd '|') [CMAKE OPTION...]" >&2
  exit 2
fi
arch=$1
shift
release=$(cut -d . -f 1 /etc/debian_version)
if [[ "$release" =~ ^[0-9]+$ ]] && [ "$release" -lt "$since" ]; then
  echo "cross: Debian $release's archive has no $debarch packages; $arch needs Debian $since or later" >&2
  exit 1
fi
top="${PLOVDEMO_CROSS_DIR:-build/cross}"
sysroot="$top/$arch/sysroot"
build="$top/$arch/build"
host="$top/host"

bash tools/deps.sh "cross-$arch"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# The target's -dev packages; their static libraries are all that is linked.
packages=(libpng-dev zlib1g-dev libgtest-dev libgmock-dev)
versions() {
  local p
  for p in "${packages[@]}"; do
    printf '%s %s\n' "$p" "$(apt-cache show --no-all-versions "$p:$debarch" 2>/dev/null | sed -n 's/^Version: //p')"
  done
}

# Each producer's output is captured before grep reads it: under pipefail,
# `producer | grep -q` fails when grep stops at the first match and the
# producer dies of SIGPIPE.
if ! grep -qx "$debarch" <<<"$(dpkg --print-foreign-architectures)"; then
  echo "cross: adding the $debarch architecture to dpkg"
  $sudo dpkg --add-architecture "$debarch"
fi
if grep -q ' $' <<<"$(versions)"; then
  apt_get update
  if grep -q ' $' <<<"$(versions)"; then
    echo "cross: no apt source serves $debarch packages of: $(versions | sed -n 's/ $//p' | tr '\n' ' ')" >&2
    echo "cross: check /etc/apt/sources.list and /etc/apt/sources.list.d/ (Architectures: or [arch=...])" >&2
    exit 1
  fi
fi

want="$(versions)"
if [ "$(cat "$sysroot/.versions" 2>/dev/null)" != "$want" ]; then
  echo "cross: unpacking the $debarch packages into $sysroot"
  rm -rf "$sysroot" "$top/$arch/debs"
  mkdir -p "$sysroot" "$top/$arch/debs"
  (cd "$top/$arch/debs" && apt-get -o APT::Sandbox::User=root download "${packages[@]/%/:$debarch}")
  for deb in "$top/$arch/debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Shared objects would need the target's loader path at run time; the
  # toolchain links the static archives beside them.
  find "$sysroot" -name '*.so*' -delete
  printf '%s\n' "$want" >"$sysroot/.versions"
fi

jobs="$(nproc)"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/toolchains/$arch.cmake" \
  -DPLOVDEMO_SYSROOT="$PWD/$sysroot" -DPLOVDEMO_SDL=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_VIDEO=OFF "$@"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The host's recorder: PLOVDEMO_HOST_CAPTURE names one already built, else it
# is built alone.
capture="${PLOVDEMO_HOST_CAPTURE:-}"
if [ -z "$capture" ]; then
  cmake -S . -B "$host" -DBUILD_TESTING=OFF -DPLOVDEMO_SDL=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_VIDEO=OFF
  cmake --build "$host" -j "$jobs" --target plovdemo-capture
  capture="$host/recorder/plovdemo-capture"
fi

# The toolchain's way of running the target's programs: QEMU, or the target's
# own loader.
IFS=';' read -r -a runner <<<"$(sed -n 's/^PLOVDEMO_CROSS_RUNNER:INTERNAL=//p' "$build/CMakeCache.txt")"
bash tools/samehashes.sh "$capture" "$build/recorder/plovdemo-capture" "${runner[@]}"
