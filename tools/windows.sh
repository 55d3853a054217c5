#!/usr/bin/env bash
# Builds PLOVDEMO for 64-bit Windows with MinGW-w64, runs its unit tests under
# Wine, records the fixed runs of tools/hashrun.sh with the Windows recorder
# under Wine and with this machine's (every frame hash, the sound hashes and
# the WAV files must be the same), packs plovdemo-VERSION-win64.zip (the
# show, its console twin plovdemo.com, the screensaver plovdemo.scr, the
# recorder and a README.txt) and the
# installer plovdemo-VERSION-setup.exe of the same files, which it installs
# and uninstalls under Wine (tests/e2e/wineinstall.sh).
#
# usage: tools/windows.sh [CMAKE OPTION...]
#   Extra options go to the Windows configure step, e.g. -DPLOVDEMO_PLAIN=ON.
# Folders under build/windows (PLOVDEMO_WINDOWS_DIR replaces it): wine (the
# Wine prefix), googletest and prefix (GoogleTest built from Debian's sources
# for the target), build (the Windows build and the zip), host (this machine's
# recorder, built without --video); or PLOVDEMO_HOST_CAPTURE names a host
# recorder already built. PLOVDEMO_JOBS sets the build's and the tests' jobs
# (default: every processor).
#
# Installs what is missing through tools/deps.sh (group windows).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh windows

top="${PLOVDEMO_WINDOWS_DIR:-build/windows}"
mkdir -p "$top"
top=$(cd "$top" && pwd)
build="$top/build"
jobs="${PLOVDEMO_JOBS:-$(nproc)}"  # a shared machine gives fewer

# A Wine prefix of the build's own, made without a dialog: no display, no
# offer to install Mono or Gecko, and Wine's own messages off.
export WINEPREFIX="$top/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows: making the Wine prefix $WINEPREFIX"
  env -u DISPLAY wineboot --init >/dev/null 2>&1
  wineserver -w
fi

# GoogleTest for the target, from the sources Debian ships; built again when
# that package changes.
gtestVersion=$(dpkg-query -W -f='${Version}' googletest)
if [ "$(cat "$top/prefix/.googletest" 2>/dev/null)" != "$gtestVersion" ]; then
  echo "windows: building GoogleTest $gtestVersion for Windows"
  rm -rf "$top/googletest" "$top/prefix"
  cmake -S /usr/src/googletest -B "$top/googletest" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/toolchains/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$top/prefix" >/dev/null
  cmake --build "$top/googletest" -j "$jobs" >/dev/null
  cmake --install "$top/googletest" >/dev/null
  printf '%s\n' "$gtestVersion" >"$top/prefix/.googletest"
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/toolchains/mingw64.cmake" \
  -DPLOVDEMO_MINGW_PREFIX="$top/prefix" -DPLOVDEMO_WIN32=ON -DPLOVDEMO_SDL=OFF -DPLOVDEMO_BENCH=OFF \
  -DPLOVDEMO_VIDEO=OFF "$@"
cmake --build "$build" -j "$jobs"
# With Wine's error messages: a test whose program Wine could not start or
# run says why, where with every message off it failed without a word.
WINEDEBUG=-all,err+all ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The host's recorder: PLOVDEMO_HOST_CAPTURE names one already built, else it
# is built alone.
capture="${PLOVDEMO_HOST_CAPTURE:-}"
if [ -z "$capture" ]; then
  cmake -S . -B "$top/host" -DBUILD_TESTING=OFF -DPLOVDEMO_SDL=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_VIDEO=OFF
  cmake --build "$top/host" -j "$jobs" --target plovdemo-capture
  capture=$(find "$top/host" -name plovdemo-capture -type f -perm -u+x | head -n 1)
fi
windowsCapture=$(find "$build" -name plovdemo-capture.exe -type f | head -n 1)
program=$(find "$build" -name plovdemo.exe -type f | head -n 1)
twin=$(find "$build" -name plovdemo.com -type f | head -n 1)
saver=$(find "$build" -name plovdemo.scr -type f | head -n 1)
if [ -z "$windowsCapture" ] || [ -z "$program" ] || [ -z "$twin" ] || [ -z "$saver" ]; then
  echo "windows: the build made no plovdemo-capture.exe, plovdemo.exe, plovdemo.com or plovdemo.scr" >&2
  exit 1
fi

# Statically linked: nothing but Windows' own libraries is imported. And
# hardened as the Linux programs are, the Windows way: loaded at a random
# address, data never run.
for exe in "$program" "$twin" "$saver" "$windowsCapture"; do
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    if ! grep -q "^[[:space:]]*$flag\$" <<<"$headers"; then
      echo "windows: $(basename "$exe") is not marked $flag" >&2
      exit 1
    fi
  done
  dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll|user32.dll|gdi32.dll|winmm.dll|advapi32.dll|msvcrt.dll|shell32.dll|ole32.dll) ;;
      *) echo "windows: $(basename "$exe") needs $dll, which Windows does not have" >&2; exit 1 ;;
    esac
  done
done

mine=$(mktemp)
theirs=$(mktemp)
stage=$(mktemp -d)
trap 'rm -rf "$mine" "$theirs" "$stage"' EXIT
bash tools/hashrun.sh "$capture" >"$mine"
bash tools/hashrun.sh "$windowsCapture" wine >"$theirs"
if ! cmp -s "$mine" "$theirs"; then
  echo "windows: Windows records another run than this machine (first differences: this machine <, Windows >)" >&2
  diff "$mine" "$theirs" | head -20 >&2
  exit 1
fi
echo "windows: Windows records the same $(grep -c '^[a-z]* [0-9]' "$mine") frames, sounds and WAV files as this machine"

# What a frame costs the recorder here and under Wine, one run after the
# other: 2,001 presents less one, so that starting the process (and Wine)
# is not counted; the fastest of three runs each, after one that starts the
# Wine server.
millis() {
  local started
  started=$(date +%s%N)
  "$@" --quiet --frame-hashes "$stage/hashes"
  echo $((($(date +%s%N) - started) / 1000000))
}
fastest() {
  local best="" t
  for _ in 1 2 3; do
    t=$(millis "$@")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
perFrame() {
  "$@" --quiet --frames 1 --frame-hashes "$stage/hashes"
  local long short
  long=$(fastest "$@" --frames 2001)
  short=$(fastest "$@" --frames 1)
  echo $(((long - short) * 1000 / 2000))
}
echo "windows: a recorded frame takes $(perFrame "$capture") us here and $(perFrame wine "$windowsCapture") us under Wine"

# The zip: the programs, stripped, and the README beside them.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip="$build/plovdemo-$version-win64.zip"
mkdir -p "$stage/plovdemo-$version-win64"
x86_64-w64-mingw32-strip -o "$stage/plovdemo-$version-win64/plovdemo.exe" "$program"
x86_64-w64-mingw32-strip -o "$stage/plovdemo-$version-win64/plovdemo.com" "$twin"
x86_64-w64-mingw32-strip -o "$stage/plovdemo-$version-win64/plovdemo.scr" "$saver"
x86_64-w64-mingw32-strip -o "$stage/plovdemo-$version-win64/plovdemo-capture.exe" "$windowsCapture"
sed "s/@VERSION@/$version/" dist/README-windows.txt | sed 's/$/\r/' >"$stage/plovdemo-$version-win64/README.txt"
rm -f "$zip"
(cd "$stage" && zip -q -X -r "$zip" "plovdemo-$version-win64")
echo "windows: $zip, $(stat -c %s "$zip") bytes"

# The installer of the same files, for the user alone (dist/plovdemo.nsi),
# and its round trip under Wine: silent install, the show from the installed
# folder and the Start menu, silent uninstall.
setup="$build/plovdemo-$version-setup.exe"
icon=$(find "$build" -path '*plovdemo-resources/plovdemo.ico' | head -n 1)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage/plovdemo-$version-win64" -DICON="$icon" -DOUTFILE="$setup" \
  dist/plovdemo.nsi
bash tests/e2e/wineinstall.sh "$setup" "$version"
echo "windows: $setup, $(stat -c %s "$setup") bytes"
