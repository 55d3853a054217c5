#!/usr/bin/env bash
# Installs the Debian packages a PLOVDEMO command needs, if any is missing.
# usage: tools/deps.sh [GROUP...]   GROUP: show, capture, test (the default), bench, lint, web, web-test, package,
#        cross-aarch64, cross-s390x, cross-i386, cross-armhf, cross-riscv64, cross-ppc64el, windows
#        tools/deps.sh --list GROUP...   prints the groups' packages, one a line
# Without root the install goes through sudo; with neither, one line names the
# packages to install and the script exits 1.
set -euo pipefail

declare -A group
# The windowed show and nothing else.
group[show]="build-essential cmake pkg-config libsdl2-dev libxi-dev libwayland-dev libpng-dev"
# The headless recorder.
group[capture]="build-essential cmake pkg-config libpng-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libavfilter-dev"
# Building the Debian package (dpkg-shlibdeps needs file) and trying it in a
# fresh Debian root (tools/debcheck.sh).
group[package]="cmake file dpkg-dev lintian debootstrap xvfb"
# Every test and benchmark: both programs plus the test tools; weston (on its
# X11 backend, nested in Xvfb) with Mesa's EGL for SDL's window framebuffer
# and libdecor's plugin for the title bar runs the show on native Wayland;
# the XScreenSaver daemon runs the show as its hack. FFmpeg's command line
# plays the recorder's videos as a user checks them. clang's fuzzer runtime
# comes with the release's default clang (libclang-rt-dev: clang 14's on
# Debian 12, 19's on Debian 13), so that no name here carries a version that
# one release lacks (tests/tools/deps_names.sh).
group[test]="${group[show]} ${group[capture]} ffmpeg clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils python3 openbox
  desktop-file-utils groff-base wmctrl
  weston libegl-mesa0 libgles2 libdecor-0-plugin-1-cairo xscreensaver"
# Measuring the recorder's files against FFmpeg's own command line by hand
# (bench/recorder.py, sizes and PSNR).
group[bench]="${group[capture]} python3 ffmpeg"
# The shell scripts' linter (.ci/shellcheck.sh).
group[lint]="shellcheck"
# The browser build (tools/web.sh): CMake with make, Emscripten with the Node
# and the acorn module its scripts load, Python's web server for the page, and
# GoogleTest's sources, built for the page's backend contract test.
group[web]="cmake make python3 nodejs node-acorn emscripten googletest"
# The browser build's test (tests/web/run.sh): the three engines that open the
# page (Chromium, Firefox ESR with Node's WebSocket module for its WebDriver
# BiDi, WebKit's WebDriver with the X server it draws on), and the recorder it
# is compared with; npm for the accessibility checker the page test takes
# from the npm registry (tests/web/npm.sh), with the system's certificates
# for the registry's TLS.
group[web-test]="${group[web]} ${group[capture]} node-ws npm ca-certificates chromium firefox-esr webkit2gtk-driver xvfb"
# A cross build and its run under user-mode QEMU (tools/cross.sh), beside the
# host's recorder (built without --video) it is compared with; the target's
# own libraries come from that architecture's packages, which tools/cross.sh
# unpacks itself.
group[cross-aarch64]="build-essential cmake pkg-config libpng-dev python3 qemu-user g++-aarch64-linux-gnu"
group[cross-s390x]="build-essential cmake pkg-config libpng-dev python3 qemu-user g++-s390x-linux-gnu"
# 32-bit x86 runs on the host's processor, through the target's own loader.
group[cross-i386]="build-essential cmake pkg-config libpng-dev python3 g++-i686-linux-gnu"
group[cross-armhf]="build-essential cmake pkg-config libpng-dev python3 qemu-user g++-arm-linux-gnueabihf"
group[cross-riscv64]="build-essential cmake pkg-config libpng-dev python3 qemu-user g++-riscv64-linux-gnu"
group[cross-ppc64el]="build-essential cmake pkg-config libpng-dev python3 qemu-user g++-powerpc64le-linux-gnu"
# The Windows build (tools/windows.sh): MinGW-w64's compiler, resource
# compiler and zlib, GoogleTest's sources to build for it, Wine to run what is
# built, zip for the package and NSIS for its installer; Xvfb, xdotool, the X
# tools and openbox (which minimises a window) for the window tests
# (.ci/windows.sh), and the host's recorder (built without --video) that the
# Windows one is compared with.
group[windows]="build-essential cmake pkg-config libpng-dev python3 g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine wine64 zip nsis xvfb xdotool x11-utils openbox"

listOnly=false
if [ "${1:-}" = "--list" ]; then
  listOnly=true
  shift
  [ $# -gt 0 ] || { echo "usage: tools/deps.sh --list GROUP..." >&2; exit 2; }
fi
[ $# -gt 0 ] || set -- test
packages=()
for name in "$@"; do
  if [ -z "${group[$name]+set}" ]; then
    echo "deps: unknown group '$name' (known: ${!group[*]})" >&2
    exit 2
  fi
  # Every line of the group: the lists run over several lines.
  mapfile -t list < <(xargs -n 1 <<<"${group[$name]}")
  packages+=("${list[@]}")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
if $listOnly; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# What installed packages provide counts as installed: a Node.js from
# another source than Debian's carries its own npm and refuses Debian's.
provided=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *//p' | tr ',' '\n' | sed 's/([^)]*)//g; s/^ *//; s/ *$//' | sort -u)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] && continue
  grep -qxF "$p" <<<"$provided" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: missing packages; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
# Another install may hold the package lock (a second build script, CI's own step).
$sudo apt-get -o DPkg::Lock::Timeout=600 update
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
