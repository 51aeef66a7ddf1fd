#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions that each palette plug-in's decode paths execute for a palette under qemu-user, on
# a target whose times under emulation mean nothing: the count for a palette of 256 entries less
# that for one entry (its decoding and the stream's copy of 255 triplets), each instruction
# counted as qemu executes it one at a time. The tree must have been built and its tests run.
#   count_instructions.sh [PRESET]    (default linux-armhf)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-linux-armhf}
tree=build/$preset
emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$tree/CMakeCache.txt" | tr ';' ' ')
[ -n "$emulator" ] || { echo "count_instructions.sh: $tree names no emulator" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 1024 /dev/urandom >"$work/entries"
executed() {  # PLUGIN ENTRIES ENTRY_SIZE: instructions of palette_host with that many entries
  head -c $(($2 * $3)) "$work/entries" >"$work/palette"
  # shellcheck disable=SC2086
  $emulator -singlestep -d exec,nochain -D "$work/log" "$tree/bin/palette_host" "$1" "$work/palette" "$work/out" >/dev/null
  grep -c '^Trace' "$work/log"
}
printf '%-18s' "$preset"
paths=$(ls "$tree/decode-paths")
for path in $paths; do printf '%10s' "$path"; done
echo
for member in colormap_alpha32:4 colormap_word12:2 colormap_triple24:3 colormap_word9:2; do
  name=${member%:*} size=${member#*:}
  printf '%-18s' "$name"
  for path in $paths; do
    plugin=$tree/decode-paths/$path/$name.so
    printf '%10s' $(($(executed "$plugin" 256 "$size") - $(executed "$plugin" 1 "$size")))
  done
  echo
done
