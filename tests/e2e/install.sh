#!/usr/bin/env bash
# install.sh BUILD_DIR FILE... -- installs the build into a temporary prefix and
# checks that exactly FILE... (paths under the prefix) are installed, that the
# desktop entry starts an installed program and names the installed icon, that
# each of its sizes is a square PNG and that groff reads the manual pages without a warning.
set -uo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
want=$(printf '%s\n' "$@" | sort)
[ "$got" = "$want" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$got"))"

entry=$prefix/share/applications/plovdemo.desktop
if [ -f "$entry" ]; then
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$program" ] || fail "the desktop entry starts '$program', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    mapfile -t pngs < <(find "$prefix/share/icons" -name "$icon.png")
    [ ${#pngs[@]} -gt 0 ] || fail "the desktop entry names the icon '$icon', which is not installed"
    python3 - "${pngs[@]}" <<'PY' || fail "an icon is not a square PNG of the size its folder names"
import struct, sys, os
for path in sys.argv[1:]:
    data = open(path, "rb").read(24)
    w, h = struct.unpack(">II", data[16:24])
    folder = os.path.basename(os.path.dirname(os.path.dirname(path)))
    if not (data[:8] == b"\x89PNG\r\n\x1a\n" and w == h and folder == "%dx%d" % (w, h)):
        sys.exit(path)
PY
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
fi
for page in $(cd "$prefix" && find share/man -type f); do
    head -n 1 "$prefix/$page" | grep -q '^\.TH ' || fail "$page is not a manual page"
    warnings=$(groff -man -ww -z -Tutf8 "$prefix/$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
done
"$prefix/bin/plovdemo" --version | grep -q '^plovdemo ' || fail "the installed plovdemo does not run"
echo "ok: $(echo "$got" | wc -l) files installed"
