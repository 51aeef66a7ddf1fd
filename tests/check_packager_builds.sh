#!/usr/bin/env bash
# The three cross targets built as a packager builds them: with toolchain files that name the
# compilers, the system and where to find the target's libraries, but no emulator, and without
# tests. The default target builds, and the install has the plug-ins, the header and plughost;
# the configure says what it leaves out, and no Wine prefix is made.
#   check_packager_builds.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cat >"$work/linux-i686.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
TOOLCHAIN
for arch in i686 x86_64; do
  cat >"$work/windows-$arch.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_C_COMPILER $arch-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER $arch-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER $arch-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$arch-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
done
passed=0 failed=0
check() {  # WHAT COMMAND...
  local what=$1
  shift
  if "$@" >"$work/last.log" 2>&1; then
    passed=$((passed + 1)); echo "ok $what"
  else
    failed=$((failed + 1)); echo "FAIL $what:"; tail -n 20 "$work/last.log" | sed 's/^/  | /'
  fi
}
for target in linux-i686 windows-i686 windows-x86_64; do
  tree=$work/$target prefix=$work/$target-install
  check "$target configures with a packager's toolchain file" bash -c "cmake -S '$source_dir' -B '$tree' -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE='$work/$target.cmake' -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release > '$tree.configure.log' 2>&1"
  check "  and says in one line that it leaves out the sample data" grep -q "The sample data is left out" "$tree.configure.log"
  check "  builds its default target" cmake --build "$tree"
  check "  installs" cmake --install "$tree" --prefix "$prefix"
  case $target in
  linux-*) files=(lib/palette-picture-plugins/colormap_word12.so lib/palette-picture-plugins/image_planerows.so bin/plughost) ;;
  *) files=(plugins/colormap_word12.dll plugins/image_planerows.dll bin/plughost.exe) ;;
  esac
  for file in include/process_block.h "${files[@]}"; do
    check "  with $file" test -f "$prefix/$file"
  done
  check "  and made no Wine prefix" bash -c "! ls -d '$tree'/wine-prefix-* 2>/dev/null"
done
echo "packager builds: $passed passed, $failed failed"
[ $failed = 0 ]
