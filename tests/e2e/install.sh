#!/usr/bin/env bash
# install.sh BUILD_DIR FILE... -- installs the build into a temporary prefix and
# checks that exactly FILE... (paths under the prefix) are installed, that the
# desktop entry starts an installed program with options it takes and names
# the installed icon, that each of its sizes is a square PNG, that groff reads
# the (compressed) manual pages without a warning and that each names only
# options its program's --help lists, and that XScreenSaver finds its hack.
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
    # The menu starts the program with the entry's options: the program must take them.
    read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
    "$prefix/bin/${command[0]}" "${command[@]:1}" --version >/dev/null 2>&1 ||
        fail "the installed ${command[0]} refuses the desktop entry's options '${command[*]:1}'"
fi
for page in $(cd "$prefix" && find share/man -type f); do
    # Compressed as Debian's policy asks, gzip -9n: a gzip header without a
    # file name or a time stamp, marked as compressed at the highest level.
    [[ $page == *.gz ]] || fail "$page is not compressed"
    header=$(od -A n -t x1 -N 9 "$prefix/$page" | tr -d ' \n')
    [ "$header" = 1f8b08000000000002 ] || fail "$page is not compressed with gzip -9n (header $header)"
    text=$(zcat "$prefix/$page")
    grep -q '^\.TH ' <<<"$(head -n 1 <<<"$text")" || fail "$page is not a manual page"
    warnings=$(groff -man -ww -z -Tutf8 <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    # A page may name fewer options than its program's --help, never another.
    program=$(basename "$page"); program=${program%%.*}
    options=$("$prefix/bin/$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u)
    named=$(grep -oE -- '\\-\\-[a-z0-9]([a-z0-9]|\\-)*' <<<"$text" | tr -d "\\\\" | sort -u)
    unknown=$(comm -13 <(echo "$options") <(echo "$named"))
    [ -z "$unknown" ] || fail "$page names options that $program --help does not list: $unknown"
done
grep -q '^plovdemo ' <<<"$("$prefix/bin/plovdemo" --version)" || fail "the installed plovdemo does not run"
# The recorder's launcher finds the recorder where it is installed, whatever the prefix.
if [ -e "$prefix/bin/plovdemo-capture" ]; then
    grep -q '^plovdemo-capture ' <<<"$("$prefix/bin/plovdemo-capture" --version)" || fail "the installed plovdemo-capture does not run"
fi
# XScreenSaver's hack is the installed program, linked relatively, and every
# option its description file can set is one the program takes.
config=$prefix/share/xscreensaver/config/plovdemo.xml
if [ -f "$config" ]; then
    hack=$prefix/libexec/xscreensaver/plovdemo
    if [ ! -L "$hack" ] || [[ $(readlink "$hack") == /* ]]; then fail "$hack is not a relative link"; fi
    [ "$(readlink -f "$hack")" = "$(readlink -f "$prefix/bin/plovdemo")" ] || fail "the hack is not the installed plovdemo"
    mapfile -t settings < <(python3 - "$config" <<'PY'
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
if root.tag != "screensaver" or root.get("name") != "plovdemo" or root.get("_label") is None:
    sys.exit("not the description of the hack plovdemo")
for element in root.iter():
    for key in ("arg", "arg-set"):
        if element.get(key):
            print(element.get(key))
PY
    ) || fail "XScreenSaver cannot read $config"
    [ "${settings[0]:-}" = --root ] || fail "the description does not start the hack with --root"
    for setting in "${settings[@]}"; do
        read -r -a words <<<"$setting"
        "$hack" "${words[@]}" --version >/dev/null 2>&1 || fail "the hack refuses its description's '$setting'"
    done
fi
echo "ok: $(echo "$got" | wc -l) files installed"
