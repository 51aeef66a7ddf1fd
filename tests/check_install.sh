#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a native and a Windows build as a packager would and uses the installs as people do:
# the GNU layout, a stripped plughost that finds the installed plug-ins and has a manual page,
# a host program and plug-ins of its own (examples/colormap_grey8 and examples/image_lines) built
# through the CMake package and pkg-config, the README's recipes for a plug-in run as they stand there (for
# Linux, and for each Windows build, whose plug-in passes plughost validate under Wine, run by
# the installed plughost.exe), and the README's whole guide as a new user follows it. A build of another runtime than msvcrt checks that the kit
# remembers it.
#   check_install.sh NATIVE_BUILD OTHER_RUNTIME_BUILD WINDOWS_BUILD...
set -euo pipefail
native=$(realpath "$1") other_runtime=$(realpath "$2")
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/checks.sh"
work=$(fresh_folder "$native/install-check")
prefix=$work/prefix
check "install --strip" cmake --install "$native" --prefix "$prefix" --strip
for file in bin/plughost include/process_block.h share/doc/palette-picture-plugins/README.md share/doc/palette-picture-plugins/LICENSE \
    share/man/man1/plughost.1 lib/cmake/PalettePicturePlugins/PalettePicturePluginsConfig.cmake \
    lib/palette-picture-plugins/colormap_word12.so lib/palette-picture-plugins/image_planerows.so; do
  check "installs $file" test -f "$prefix/$file"
done
check "plughost is stripped" bash -c "! readelf -S '$prefix/bin/plughost' | grep -q '\.symtab'"
check "man plughost" bash -c "MANPATH='$prefix/share/man' man plughost 2>/dev/null | grep -q 'host for the palette and picture plug-ins'"
check "  with no warnings of man" bash -c "! MANWIDTH=80 man --warnings -l '$prefix/share/man/man1/plughost.1' 2>&1 >/dev/null | grep ."
check "  with no word broken across lines" bash -c "! MANWIDTH=80 man -l '$prefix/share/man/man1/plughost.1' 2>/dev/null | grep -E '[[:alpha:]][-‐]\$'"
check "  and a name that lexgrog reads" bash -c "lexgrog '$prefix/share/man/man1/plughost.1' | grep -q 'plughost - host for'"
for section in NAME SYNOPSIS DESCRIPTION 'PLUGHOST LIST' 'PLUGHOST PALETTE' 'PLUGHOST PICTURE' 'PLUGHOST RENDER' \
    'PLUGHOST VALIDATE' OPTIONS 'EXIT STATUS' ENVIRONMENT FILES EXAMPLES 'SEE ALSO'; do
  check "  with the section $section" grep -q "^\\.SH \"\\?$section\"\\?\$" "$prefix/share/man/man1/plughost.1"
done
# The options are listed once, in each command's --help, from which the page is made: each usage
# line is there as the help gives it.
manual_shows_each_synopsis() {
  local page command usage bad=0
  page=$(LC_ALL=C MANWIDTH=200 man -l "$prefix/share/man/man1/plughost.1" 2>/dev/null | sed 's/^ *//')
  for command in $("$prefix/bin/plughost" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p'); do
    while IFS= read -r usage; do
      grep -qxF -- "$usage" <<<"$page" || { echo "the manual page lacks: $usage"; bad=1; }
    done < <("$prefix/bin/plughost" "$command" --help |
      awk 'NR == 1 { sub(/^usage: /, ""); print; next } /^ / { sub(/^ */, ""); print; next } { exit }')
  done
  return $bad
}
check "  with the usage lines of each command's --help" manual_shows_each_synopsis
check "installs the samples" test -f "$prefix/share/palette-picture-plugins/samples/palette_word12.bin"
check "the thumbnailer entry where file managers look makes a thumbnail of the sample picture" thumbnail_is \
  "$prefix/bin" "$prefix/share/thumbnailers/plughost.thumbnailer" "$prefix/share/palette-picture-plugins/samples/picture_320x200x4.iff" \
  "$work/thumbnail.png" 128 128 88
installed=$(ls "$prefix"/lib/palette-picture-plugins | grep -cE '^(colormap|image)_.*\.so$')
check "plughost list finds the $installed installed plug-ins" bash -c "'$prefix/bin/plughost' list | grep -cE '^(colormap|image)_' | grep -qx $installed"
check "a host builds against the package" bash -c "cmake -S '$source_dir/tests/package_host' -B '$work/host' -G Ninja \
  -DCMAKE_PREFIX_PATH='$prefix' && cmake --build '$work/host' && '$work/host/package_host'"
check "the C89 host of examples/palette_host builds against the package" cmake -S "$source_dir/examples/palette_host" \
  -B "$work/palette_host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
check "  and compiles" cmake --build "$work/palette_host"
samples=$prefix/share/palette-picture-plugins/samples
check "  and decodes an installed sample with an installed plug-in" bash -c "'$work/palette_host/palette_host' \
  '$prefix/lib/palette-picture-plugins/colormap_triple24.so' '$samples/palette_triple24.bin' '$work/triplets.bin' &&
  cmp '$work/triplets.bin' '$samples/palette_triple24.bin'"
# Without CMake: the example plug-in built with the flags of pkg-config alone, read as a shell reads
# a build line (pkg-config writes a space in a path with a backslash before it).
pkg_config_words() {  # OPTION: pkg-config's answer for the installed package, as the words in $words
  local answer
  answer=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config "$1" palette-picture-plugins) && eval "words=($answer)"
}
pkg_config_answers() {
  pkg_config_words --variable=plugindir && [ "${words[0]}" -ef "$prefix/lib/palette-picture-plugins" ] &&
    pkg_config_words --cflags && [ "${words[0]:0:2}" = -I ] && [ -f "${words[0]:2}/process_block.h" ]
}
example_from_pkg_config() {  # NAME: the example plug-in NAME built with pkg-config's flags, validated
  pkg_config_words --cflags && mkdir -p "$work/$1-pc" &&
    cc -std=c99 -O2 -fPIC -shared -fvisibility=hidden "${words[@]}" -o "$work/$1-pc/$1.so" \
      "$source_dir/examples/$1/$1.c" &&
    "$prefix/bin/plughost" validate "$work/$1-pc/$1.so"
}
check "pkg-config gives the header's flags and the plug-in folder" pkg_config_answers
for example in colormap_grey8 image_lines; do
  check "  and the example plug-in $example builds with them and passes plughost validate" example_from_pkg_config "$example"
done
check "the picture example builds with the kit" bash -c "cmake -S '$source_dir/examples/image_lines' -B '$work/image_lines' \
  -G Ninja -DCMAKE_PREFIX_PATH='$prefix' -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build '$work/image_lines'"
check "  and passes plughost validate" "$prefix/bin/plughost" validate "$work/image_lines/image_lines.so"

# The README's recipes, in a folder with the example as a copy of the source tree has it.
recipe() {  # N: the commands of the Nth sh block under "Writing a plug-in" in README.md
  awk -v n="$1" '/^## /{on=$0=="## Writing a plug-in"; next} on&&/^```sh$/{block++; inside=1; next}
    inside&&/^```$/{inside=0} inside&&block==n' "$source_dir/README.md"
}
run_recipe() {  # N FOLDER PREFIX [NAME=VALUE...]: runs the Nth recipe in FOLDER, a home of its own, against PREFIX
  local n=$1 folder=$2 recipe_prefix=$3
  shift 3
  mkdir -p "$folder/examples" && cp -r "$source_dir/examples/colormap_grey8" "$source_dir/examples/image_lines" "$folder/examples/" &&
    (cd "$folder" && env HOME="$folder" prefix="$recipe_prefix" PATH="$prefix/bin:$PATH" "$@" bash -euo pipefail -c "$(recipe "$n")")
}
check "the README has a Linux and a Windows recipe for a plug-in" test -n "$(recipe 1)" -a -n "$(recipe 2)"
check "the Linux recipe builds a plug-in that passes plughost validate" run_recipe 1 "$work/recipe-linux" "$prefix"
for windows in "$@"; do
  windows=$(realpath "$windows")
  name=$(basename "$windows") arch=win32
  case $name in *x86_64*) arch=win64 ;; esac
  check "$name: install" cmake --install "$windows" --prefix "$work/$name-prefix"
  check "  with its toolchain file" test -f "$work/$name-prefix/share/palette-picture-plugins/toolchain.cmake"
  # The behaviour checks run in the Windows tree's own Wine prefix.
  check "  the Windows recipe builds a plug-in that passes plughost validate --wine" run_recipe 2 "$work/recipe-$name" \
    "$work/$name-prefix" WINEPREFIX="$windows/wine-prefix-$arch" WINEARCH=$arch
done

# The kit remembers the runtime of its build: a plug-in built against another runtime's install
# imports that runtime, and asking for a third stops the configure, naming both; a toolchain file
# of one's own finds the package through PalettePicturePlugins_DIR.
runtime=$(sed -n 's/^PLUGIN_WINDOWS_CRT:[A-Z]*=//p' "$other_runtime/CMakeCache.txt")
oprefix=$work/$runtime-prefix
check "Windows install of the $runtime build" cmake --install "$other_runtime" --prefix "$oprefix"
check "a plug-in built with its kit" cmake -S "$source_dir/examples/colormap_grey8" -B "$work/grey8-$runtime" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/windows-i686.cmake" \
  -DPalettePicturePlugins_DIR="$oprefix/lib/cmake/PalettePicturePlugins" -DCMAKE_BUILD_TYPE=Release
check "  compiles" cmake --build "$work/grey8-$runtime"
check "  and imports $runtime.dll alone for its C runtime" bash -c "i686-w64-mingw32-objdump -p '$work/grey8-$runtime/colormap_grey8.dll' |
  grep 'DLL Name' | grep -iv kernel32 | grep -qix '.*DLL Name: $runtime.dll'"
check "  and passes the file checks of plughost validate" bash -c "'$prefix/bin/plughost' validate --only-failed \
  '$work/grey8-$runtime/colormap_grey8.dll' | grep -c '^FAIL' | grep -qx 1"
check "asking it for another runtime stops the configure, naming both" bash -c "cmake -S '$source_dir/examples/colormap_grey8' \
  -B '$work/grey8-wrong' -G Ninja -DCMAKE_TOOLCHAIN_FILE='$source_dir/cmake/toolchains/windows-i686.cmake' \
  -DPalettePicturePlugins_DIR='$oprefix/lib/cmake/PalettePicturePlugins' -DPLUGIN_WINDOWS_CRT=ucrt 2>&1 |
  tr -s ' \n' ' ' | grep -q 'PLUGIN_WINDOWS_CRT is ucrt, but this PalettePicturePlugins package .* is built for $runtime'"
# The README as a new user follows it: its sh blocks in order in one shell, but the first (the two
# commands that make this tree) and those after a "<!-- not run" comment, from a folder laid out
# as a checkout after scripts/main.sh, in a home of its own.
guide_commands() {
  awk '/^<!-- not run/ { skip = 1; next } /^```sh$/ { if (++blocks > 1 && !skip) inside = 1; next }
    /^```$/ { inside = 0; skip = 0; next } inside' "$source_dir/README.md"
}
run_guide() {
  local folder=$work/guide
  mkdir -p "$folder/home" "$folder/checkout/build" && ln -s "$source_dir/examples" "$folder/checkout/examples" &&
    ln -s "$native" "$folder/checkout/build/native" &&
    (cd "$folder/checkout" && env HOME="$folder/home" bash -euo pipefail -c "$(guide_commands)")
}
check "the README's guide has commands to run" test -n "$(guide_commands)"
check "  and they run as written, from a checkout after scripts/main.sh" run_guide
echo "install: $passed passed, $failed failed"
[ "$failed" = 0 ]
