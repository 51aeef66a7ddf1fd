#!/usr/bin/env bash
# Checks what each plug-in library shows the loader: it defines the one symbol `process`
# and needs nothing but the C runtime.
#   check_library_interface.sh elf READELF LIBRARY...
#   check_library_interface.sh pe OBJDUMP LIBRARY...
set -u
format=$1 tool=$2
shift 2
failed=0
fail() { echo "FAIL $library: $*"; failed=1; }

check_elf() {
  local symbols needed
  symbols=$("$tool" --dyn-syms --wide "$library" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $8 != "" {print $4, $5, $6, $8}' | sort)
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
  case "$imports" in
    "kernel32.dll msvcrt.dll " | "msvcrt.dll ") ;;
    *) fail "imports from [$imports], not only KERNEL32.dll and msvcrt.dll" ;;
  esac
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
