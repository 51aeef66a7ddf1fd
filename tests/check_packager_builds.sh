#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every cross target built as a packager builds it: with the toolchain files of cmake/toolchains
# (which the installs carry), which name the compilers, the system and where to find the
# target's libraries (for Linux the cross C library's folder and Debian's multiarch ones), but
# no emulator, and without tests. The default target builds, and the install has the plug-ins,
# the header, the toolchain file and, where the target's libpng is installed here, plughost; the
# configure says what it leaves out, and no Wine prefix is made. Each target's C++ files are
# compiled as one, as in the trees of the tests and the packages (what this shows is the
# configuration, the default target and the install). plughost is built for Linux arm64 (its
# libpng from multiarch) and for both Windows targets; linux-i686 and linux-armhf build the
# plug-ins alone (-DPLUGIN_BUILD_PLUGHOST=OFF), since the same toolchain files build and link
# their plughost in the test trees and the Debian packages. The Windows targets are built with
# the toolchain file as a packager writes it, naming the compilers by their plain names
# (i686-w64-mingw32-g++), which Debian's alternatives point at the win32 thread model, where the
# project's own name the posix ones for the tests (GoogleTest needs std::mutex).
#   check_packager_builds.sh SOURCE_DIR WORK_DIR
set -u
. "$(dirname "$0")/checks.sh"
source_dir=$(realpath "$1")
work=$(fresh_folder "$2")
for toolchain in "$source_dir"/cmake/toolchains/*.cmake; do
  target=$(basename "$toolchain" .cmake)
  tree=$work/$target prefix=$work/$target-install
  check "$target's toolchain file names no emulator" bash -c "! grep -q CROSSCOMPILING_EMULATOR '$toolchain'"
  plug_ins_alone=false
  case $target in linux-i686 | linux-armhf) plug_ins_alone=true ;; esac
  if [[ $target == windows-* ]]; then
    sed 's/-posix)$/)/' "$toolchain" >"$work/$target-plain-names.cmake"
    toolchain=$work/$target-plain-names.cmake
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$toolchain")
    check "  and as a packager writes it, with $compiler ($("$compiler" -v 2>&1 | grep -o 'Thread model: .*'))" \
      bash -c "! grep -q -- -posix '$toolchain'"
  fi
  check "  configures with it" bash -c "cmake -S '$source_dir' -B '$tree' -G Ninja -DCMAKE_TOOLCHAIN_FILE='$toolchain' \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
    -DPLUGIN_BUILD_PLUGHOST=$($plug_ins_alone && echo OFF || echo ON) > '$tree.configure.log' 2>&1"
  plughost=bin/plughost.exe left_out="The sample data is left out"
  case $target in
  linux-*)
    plughost=bin/plughost
    # The Debian architecture of the toolchain's multiarch folder.
    architecture=$(dpkg-architecture -t"$(sed -n 's/^set(CMAKE_LIBRARY_ARCHITECTURE \(.*\))$/\1/p' "$toolchain")" -qDEB_HOST_ARCH 2>/dev/null)
    if ! installed_here "libpng-dev:$architecture"; then
      plughost="" left_out="plughost and the sample data are left out"
    fi
    files=(lib/palette-picture-plugins/colormap_word12.so lib/palette-picture-plugins/image_planerows.so)
    ;;
  *) files=(plugins/colormap_word12.dll plugins/image_planerows.dll) ;;
  esac
  if $plug_ins_alone; then
    plughost=""
  else
    check "  and says in one line: $left_out" grep -q "$left_out" "$tree.configure.log"
  fi
  check "  builds its default target" cmake --build "$tree"
  check "  installs" cmake --install "$tree" --prefix "$prefix"
  for file in include/process_block.h share/palette-picture-plugins/toolchain.cmake "${files[@]}" $plughost; do
    check "  with $file" test -f "$prefix/$file"
  done
  [ -n "$plughost" ] || check "  and without plughost" bash -c "! ls '$prefix'/bin/plughost* 2>/dev/null"
  check "  and made no Wine prefix" bash -c "! ls -d '$tree'/wine-prefix-* 2>/dev/null"
done
echo "packager builds: $passed passed, $failed failed"
[ $failed = 0 ]
