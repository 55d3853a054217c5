#!/usr/bin/env bash
# Checks from the binaries themselves that programs are built hardened:
# position-independent, relocations bound at start-up (BIND_NOW) and then
# read-only (GNU_RELRO), a stack that is not executable, the stack protector
# and the C library's checked calls linked in, and with --cet control-flow
# protection (main starts with endbr64, endbr32 on 32-bit x86).
# usage: tools/hardened.sh [--cet] PROGRAM...; prints each lack and exits 1.
set -euo pipefail
cet=0
if [ "${1:-}" = --cet ]; then cet=1; shift; fi
bad=0
for program in "$@"; do
  lacks() { echo "$program: $1"; bad=1; }
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || lacks "not position-independent"
  grep -qE '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || lacks "relocations not bound at start-up (no BIND_NOW)"
  grep -q 'GNU_RELRO' <<<"$segments" || lacks "no read-only relocations (no GNU_RELRO)"
  grep -q 'GNU_STACK.*RW ' <<<"$segments" || lacks "the stack is executable"
  grep -q '__stack_chk_fail@' <<<"$symbols" || lacks "no stack protector (__stack_chk_fail)"
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || lacks "no checked C library calls (_FORTIFY_SOURCE)"
  if [ "$cet" = 1 ]; then
    first=$(objdump -d --no-show-raw-insn "$program" | awk '/<main>:/ { getline; print }')
    grep -qE 'endbr(64|32)' <<<"$first" || lacks "no control-flow protection (main does not start with endbr64 or endbr32)"
  fi
done
[ "$bad" = 0 ] && echo "hardened: $*"
exit "$bad"
