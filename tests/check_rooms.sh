#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# plughost's rooms point one way: every include line of a file in plughost/ names a header of its
# own room, of a room on a lower line of plughost/rooms.txt, or of a library outside plughost;
# never one of its own line or above (so no two rooms include each other). Prints each include
# that points up or sideways, and a line a room with what it may use.
#   check_rooms.sh SOURCE_DIR
set -u
source_dir=$1
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plughost=$source_dir/plughost
declare -A layer=()
rooms=()
number=0
while read -r line; do
  case $line in '#'* | '') continue ;; esac
  number=$((number + 1))
  for room in $line; do
    layer[$room]=$number
    rooms+=("$room")
  done
done <"$plughost/rooms.txt"

# A file's room: its first folder below plughost/, or the file itself at the top.
room_of() {
  local relative=${1#"$plughost"/}
  case $relative in */*) echo "${relative%%/*}" ;; *) echo "$relative" ;; esac
}
includes_point_down() {  # ROOM: each include of its files names its own room or a lower one
  local room=$1 bad=0 file included target
  while IFS= read -r file; do
    while IFS= read -r included; do
      target=${included%%/*}
      [ "$target" = "$included" ] && continue  # a header of a library outside plughost
      if [ -z "${layer[$target]:-}" ]; then
        echo "$file includes $included: $target is no room of rooms.txt"; bad=1
      elif [ "$target" != "$room" ] && [ "${layer[$target]}" -le "${layer[$room]}" ]; then
        echo "$file includes $included: $target is not below $room"; bad=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done < <(if [ -d "$plughost/$room" ]; then find "$plughost/$room" -name '*.cpp' -o -name '*.h'; else echo "$plughost/$room"; fi)
  return $bad
}
every_file_has_a_room() {
  local file missing=0
  while IFS= read -r file; do
    [ -n "${layer[$(room_of "$file")]:-}" ] || { echo "$file is in no room of rooms.txt"; missing=1; }
  done < <(find "$plughost" -name '*.cpp' -o -name '*.h')
  return $missing
}
check "every source file of plughost lies in a room of rooms.txt" every_file_has_a_room
for room in "${rooms[@]}"; do
  below=""
  for other in "${rooms[@]}"; do
    [ "${layer[$other]}" -gt "${layer[$room]}" ] && below+=" $other"
  done
  check "$room includes only itself and what lies below it:${below:- nothing}" includes_point_down "$room"
done
echo "rooms: $passed passed, $failed failed"
[ "$failed" = 0 ]
