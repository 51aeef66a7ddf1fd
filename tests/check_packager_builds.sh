#!/usr/bin/env bash
# The three cross targets built as a packager builds them: with toolchain files that name the
# compilers, the system and where to find the target's libraries, but no emulator (those of
# cmake/toolchains, which the installs carry), and without tests. The default target builds,
# and the install has the plug-ins, the header, plughost and the toolchain file; the configure
# says what it leaves out, and no Wine prefix is made.
#   check_packager_builds.sh SOURCE_DIR WORK_DIR
set -u
. "$(dirname "$0")/checks.sh"
source_dir=$(realpath "$1")
work=$(fresh_folder "$2")
for target in linux-i686 windows-i686 windows-x86_64; do
  tree=$work/$target prefix=$work/$target-install
  check "$target's toolchain file names no emulator" bash -c "! grep -q CROSSCOMPILING_EMULATOR '$source_dir/cmake/toolchains/$target.cmake'"
  check "  configures with it" bash -c "cmake -S '$source_dir' -B '$tree' -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE='$source_dir/cmake/toolchains/$target.cmake' -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release > '$tree.configure.log' 2>&1"
  check "  and says in one line that it leaves out the sample data" grep -q "The sample data is left out" "$tree.configure.log"
  check "  builds its default target" cmake --build "$tree"
  check "  installs" cmake --install "$tree" --prefix "$prefix"
  case $target in
  linux-*) files=(lib/palette-picture-plugins/colormap_word12.so lib/palette-picture-plugins/image_planerows.so bin/plughost) ;;
  *) files=(plugins/colormap_word12.dll plugins/image_planerows.dll bin/plughost.exe) ;;
  esac
  for file in include/process_block.h share/palette-picture-plugins/toolchain.cmake "${files[@]}"; do
    check "  with $file" test -f "$prefix/$file"
  done
  check "  and made no Wine prefix" bash -c "! ls -d '$tree'/wine-prefix-* 2>/dev/null"
done
echo "packager builds: $passed passed, $failed failed"
[ $failed = 0 ]
