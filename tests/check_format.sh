#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C and C++ file of the tree is in the style of .clang-format: prints each file that
# clang-format would change, with the first lines that it would change.
#   check_format.sh SOURCE_DIR
set -u
cd "$1"
. tests/checks.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
format=$(command -v clang-format-14 || command -v clang-format) || { echo "no clang-format (Debian: clang-format)"; exit 1; }
formatted() {  # FILE
  "$format" --style=file "$1" | diff -u "$1" - | head -n 20
  [ "${PIPESTATUS[1]}" = 0 ]
}
while IFS= read -r file; do
  check "$file is formatted" formatted "$file"
done < <(git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
echo "format: $passed passed, $failed failed"
[ "$failed" = 0 ]
