#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence, the MIT licence of LICENSE, in an SPDX line at
# its top (after a script's #! line): prints each file that does not.
#   check_licence.sh SOURCE_DIR
set -u
cd "$1"
. tests/checks.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names_mit() {  # FILE
  head -n 2 "$1" | grep -q 'SPDX-License-Identifier: MIT'
}
each_names_mit() {  # FILE...: names those that do not
  local file missing=0
  for file; do
    names_mit "$file" || { echo "$file has no SPDX line of the MIT licence at its top"; missing=1; }
  done
  return "$missing"
}
check "LICENSE is the MIT licence" grep -q '^MIT License$' LICENSE
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' '*.S' '*.def' '*.sh' '*.cmake' '*CMakeLists.txt' '*.cmake.in' \
  '*.pc.in' '*.1.in' '*.map' '*.list' .ci/run)
check "the ${#sources[@]} source files name it in an SPDX line at their top" each_names_mit "${sources[@]}"
echo "licence: $passed passed, $failed failed"
[ "$failed" = 0 ]
