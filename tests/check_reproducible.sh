#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the checkout's commit twice, from two clones in folders of different names, and
# compares what ships byte for byte: the Debian packages and the archive of Linux x86-64, and
# the DLLs and the archive of Windows x86-64 (the plug-ins alone, whose links are plughost.exe's).
#   check_reproducible.sh SOURCE_DIR WORK_DIR
set -u
. "$(dirname "$0")/checks.sh"
source_dir=$(realpath "$1")
# Each build compiles every file itself, with no compiler cache between them.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
work=$(fresh_folder "$2")
build() {  # FOLDER: a clone of the commit in FOLDER, its Linux packages and its Windows archive
  git clone -q --no-hardlinks "$source_dir" "$1" &&
    (cd "$1" && cmake --workflow --preset deb-amd64 && (cd build/deb-amd64 && cpack -G TGZ) &&
      cmake --preset windows-x86_64 -DBUILD_TESTING=OFF -DPLUGIN_BUILD_PLUGHOST=OFF && cmake --build --preset windows-x86_64 &&
      (cd build/windows-x86_64 && cpack)) >"$1.log" 2>&1 || { tail -n 20 "$1.log"; return 1; }
}
first=$work/first second=$work/second-build-in-another-folder
check "the commit builds in $first" build "$first"
check "  and in $second" build "$second"
cd "$first"
shipped=(build/deb-amd64/*.deb build/deb-amd64/*.tar.gz build/windows-x86_64/plugins/*.dll build/windows-x86_64/*.zip)
for file in "${shipped[@]}"; do
  check "$file is the same in both" cmp "$first/$file" "$second/$file"
done
check "the packages' files carry the commit's time" bash -c "dpkg-deb --fsys-tarfile build/deb-amd64/plughost_*.deb |
  TZ=UTC tar -tv --full-time | grep -q \"\$(date -u -d @\$(git log -1 --format=%ct) '+%Y-%m-%d %H:%M:%S') ./usr/bin/plughost\$\""
echo "reproducible builds: $passed passed, $failed failed"
[ $failed = 0 ]
