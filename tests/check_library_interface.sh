#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what each plug-in library shows the loader: it defines the one symbol `process`
# and needs nothing but the C runtime.
#   check_library_interface.sh elf READELF libc LIBRARY...
#   check_library_interface.sh pe OBJDUMP RUNTIME LIBRARY...   (RUNTIME: msvcrt, ucrt, msvcr80, ...)
set -u
format=$1 tool=$2 runtime=$3
shift 3
failed=0
fail() { echo "FAIL $library: $*"; failed=1; }

check_elf() {
  local symbols needed
  # What the loader binds to: defined symbols that are not LOCAL (some targets list their section
  # symbols); the section index follows the visibility, after a bracketed note on ppc64el
  # ("[<localentry>: 8]"), and the name follows it.
  symbols=$("$tool" --dyn-syms --wide "$library" | awk '$1 ~ /^[0-9]+:$/ {
      k = 7
      if ($k ~ /^\[/) { while (k < NF && $k !~ /\]$/) k++; k++ }
      if ($k != "UND" && $5 != "LOCAL" && $(k + 1) != "") print $4, $5, $6, $(k + 1)
    }' | sort)
  [ "$symbols" = "FUNC GLOBAL DEFAULT process" ] || fail "defines [$symbols], not just the function process"
  needed=$("$tool" --dynamic --wide "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  [ "$needed" = "libc.so.6 " ] || fail "needs [$needed], not just libc.so.6"
}

check_pe() {
  local dump exports base imports
  dump=$("$tool" -p "$library")
  exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[\s*[0-9]*\]\s*//p' | tr '\n' ' ')
  [ "$exports" = "process " ] || fail "exports by name [$exports], not just process"
  printf '%s\n' "$dump" | grep -Eq '^Export Address Table -- Ordinal Base 1$' || fail "export ordinals do not start at 1"
  # One address-table entry: ordinal 1, the code of process.
  entries=$(printf '%s\n' "$dump" | sed -n '/^Export Address Table/,/^$/p' | grep -cE '^\s*\[\s*[0-9]+\]')
  [ "$entries" = 1 ] || fail "export address table holds $entries entries, not 1"
  imports=$(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  local runtime_dll=$runtime.dll
  [ "$runtime" = ucrt ] && runtime_dll=api-ms-win-crt-stdio-l1-1-0.dll
  case "$imports" in
    "$runtime_dll " | "kernel32.dll $runtime_dll " | "$runtime_dll kernel32.dll ") ;;
    *) fail "imports from [$imports], not only $runtime_dll (and KERNEL32.dll)" ;;
  esac
  # From the runtime, fwrite alone.
  local functions
  functions=$(printf '%s\n' "$dump" | awk -v dll="$runtime_dll" '
    tolower($0) ~ "dll name: " dll { inside = 1; next }
    /DLL Name:/ { inside = 0 }
    inside && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print $3 }' | sort -u | tr '\n' ' ')
  [ "$functions" = "fwrite " ] || fail "takes [$functions] from $runtime_dll, not just fwrite"
}

for library in "$@"; do
  case $format in
    elf) check_elf ;;
    pe) check_pe ;;
    *) echo "unknown format $format"; exit 2 ;;
  esac
  [ $failed = 1 ] || echo "ok $library"
done
exit $failed
