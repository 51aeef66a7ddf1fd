#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The contract header in every dialect that hosts are written in: C89 to C17 and C++98 to C++20
# with GCC and Clang (-pedantic-errors), 32- and 64-bit, and Clang as Visual C++ 6.0 (1200) to
# 2022 (1938), C and C++, both widths, against stand-ins for those compilers' C headers, with a
# <stdint.h> only from 2010 (1600) on. Prints a line for each.
#   check_header_dialects.sh SOURCE_DIR
set -u
source_dir=$1
test_source=$source_dir/tests/header/header_dialects.c
standins=$source_dir/tests/header/old_msvc_headers
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for width in 32 64; do
  for compiler in gcc clang; do
    for standard in c89 c99 c11 c17; do
      check "$compiler -std=$standard -m$width" $compiler -std=$standard -pedantic-errors -Wall -Wextra -Werror -m$width \
        -fsyntax-only -I "$source_dir/interface" "$test_source"
    done
  done
  for compiler in g++ clang++; do
    for standard in c++98 c++03 c++11 c++17 c++20; do
      check "$compiler -std=$standard -m$width" $compiler -std=$standard -pedantic-errors -Wall -Wextra -Werror -m$width \
        -fsyntax-only -x c++ -I "$source_dir/interface" "$test_source"
    done
  done
done
for version in 1200 1300 1310 1400 1500 1600 1700 1800 1900 1938; do
  headers=(-isystem "$standins")
  [ "$version" -ge 1600 ] && headers+=(-isystem "$standins/stdint")
  for target in i686-pc-windows-msvc x86_64-pc-windows-msvc; do
    for language in c c++; do
      check "Visual C++ $version $target $language" clang --target=$target -fms-compatibility-version="${version:0:2}.${version:2}" \
        -fsyntax-only -nostdinc "${headers[@]}" -Werror -x $language -I "$source_dir/interface" "$test_source"
    done
  done
done
echo "header dialects: $passed passed, $failed failed"
[ $failed = 0 ]
