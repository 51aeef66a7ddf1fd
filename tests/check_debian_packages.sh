#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages of every architecture as a user or a host vendor has them: lintian finds
# no error in any, each has plughost where the target's libpng is installed here, the plug-ins
# of amd64, i386, arm64 and armhf install side by side on this machine with plughost and the
# development files, each architecture's own plughost lists and validates its plug-ins (arm64's
# and armhf's under qemu-user), the example plug-in builds against the development package, and
# removing the packages leaves nothing behind. Needs root; stops at once where any of the
# packages is installed already, and waits for another program that installs packages
# (scripts/package-lock.sh).
#   check_debian_packages.sh BUILD_FOLDER WORK_DIR    (BUILD_FOLDER holds deb-ARCH of each)
set -u
. "$(dirname "$0")/checks.sh"
builds=$(realpath "$1") work=$(fresh_folder "$2")
scripts=$(cd "$(dirname "$0")/../scripts" && pwd)
. "$scripts/package-lock.sh"
architectures=(amd64 i386 arm64 armhf ppc64el s390x mips64el)
installed_beside=(i386 arm64 armhf)
packages=(palette-picture-plugins palette-picture-plugins-dev plughost)
if [ "$(id -u)" != 0 ]; then
  echo "check_debian_packages.sh: installing packages needs root" >&2
  exit 1
fi
installed=$(dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null | grep -v ' not-installed$')
if [ -n "$installed" ]; then
  echo "check_debian_packages.sh: this machine has these installed already, remove them first: $(tr '\n' ';' <<<"$installed")" >&2
  exit 1
fi
multiarch_folder() { dpkg-architecture -a"$1" -qDEB_HOST_MULTIARCH 2>/dev/null; }

all_debs=()
for arch in "${architectures[@]}"; do
  tree=$builds/deb-$arch
  has_libpng=0
  installed_here "libpng-dev:$arch" && has_libpng=1
  check "$arch: the plug-ins and the development files, and plughost where libpng:$arch is installed here" bash -c \
    "test -f '$tree'/palette-picture-plugins_*_$arch.deb && test -f '$tree'/palette-picture-plugins-dev_*_$arch.deb &&
     [ \"\$(ls '$tree'/plughost_*_$arch.deb 2>/dev/null | wc -l)\" = $has_libpng ]"
  for package in palette-picture-plugins palette-picture-plugins-dev; do
    check "  $package is Multi-Arch: same" bash -c "[ \"\$(dpkg-deb -f '$tree'/${package}_*_$arch.deb Multi-Arch)\" = same ]"
  done
  all_debs+=("$tree"/*.deb)
done
# One run of lintian for all: its start, which a run for each package would repeat, is most
# of its time. It leaves caches in its temporary folder: one of the work folder's own.
# With its pedantic, informational and experimental tags: none of the hardening, stripping and
# large-file tags that point at a build as Debian makes them.
check "lintian finds no error in the ${#all_debs[@]} packages, nor a tag of their hardening, stripping or file sizes" \
  bash -c "mkdir -p '$work/lintian' && TMPDIR='$work/lintian' lintian --pedantic -I -E --tag-display-limit 0 \"\$@\" 2>&1 |
  tee /dev/stderr | (! grep -E '^E:|: hardening-|: binary-has-unneeded-section|: binary-file-built-without-LFS-support')" \
  - "${all_debs[@]}"

debs=("$builds"/deb-amd64/*_amd64.deb)
purged=("${packages[@]/%/:amd64}")
for arch in "${installed_beside[@]}"; do
  debs+=("$builds/deb-$arch"/palette-picture-plugins_*_"$arch".deb "$builds/deb-$arch"/palette-picture-plugins-dev_*_"$arch".deb)
  purged+=("palette-picture-plugins:$arch" "palette-picture-plugins-dev:$arch")
done
purge() { package_step dpkg --purge "${purged[@]}" >/dev/null 2>&1 || true; }
trap purge EXIT
# Here, where its line shows, rather than in the checks below, which wait again only for a program
# that takes the locks after this.
wait_for_package_manager || exit 1
check "dpkg -i installs plughost and the plug-ins and development files of amd64, ${installed_beside[*]}" package_step dpkg -i "${debs[@]}"
check "  and dpkg --audit finds nothing amiss" bash -c "[ -z \"\$(dpkg --audit)\" ]"
lib=/usr/lib/x86_64-linux-gnu/palette-picture-plugins
check "the installed plughost lists the five amd64 plug-ins from its own folder" bash -c \
  "[ \"\$(plughost list | grep -c '^colormap_\\|^image_')\" = 5 ] && plughost list | grep -q '^colormap_word12 '"
check "  and they pass plughost validate" bash -c "plughost validate $lib/*.so"
check "  and the manual page is there" man -w plughost
check "  and its thumbnailer entry makes a thumbnail of the sample picture, as file managers run it" thumbnail_is /usr/bin \
  /usr/share/thumbnailers/plughost.thumbnailer /usr/share/palette-picture-plugins/samples/picture_320x200x4.iff \
  "$work/thumbnail.png" 256 256 176
# Each architecture's plughost of its build tree, arm64's and armhf's under qemu-user, which the kernel
# runs for each program they start (validate starts itself for each check).
for arch in "${installed_beside[@]}"; do
  plugins=/usr/lib/$(multiarch_folder "$arch")/palette-picture-plugins
  plughost="'$builds/deb-$arch/bin/plughost'"
  check "the $arch plughost lists the five $arch plug-ins" "$scripts/qemu-binfmt.sh" bash -c \
    "[ \"\$($plughost list --plugins $plugins: | grep -c '^colormap_\\|^image_')\" = 5 ]"
  check "  and they pass its plughost validate" "$scripts/qemu-binfmt.sh" bash -c "$plughost validate $plugins/*.so"
done
check "the example plug-in builds against the development package" bash -c \
  "cp -r /usr/share/palette-picture-plugins/examples/colormap_grey8 '$work/' &&
   cmake -S '$work/colormap_grey8' -B '$work/grey8' -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build '$work/grey8'"
check "  and passes plughost validate" plughost validate "$work/grey8/colormap_grey8.so"
check "so does the example picture plug-in" bash -c \
  "cp -r /usr/share/palette-picture-plugins/examples/image_lines '$work/' &&
   cmake -S '$work/image_lines' -B '$work/image_lines-build' -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
   cmake --build '$work/image_lines-build' && plughost validate '$work/image_lines-build/image_lines.so'"
check "  and pkg-config names the plug-in folder as it is" bash -c \
  "[ \"\$(pkg-config --variable=plugindir palette-picture-plugins)\" = $lib ]"

dpkg-query -L "${purged[@]}" 2>/dev/null | sort -u >"$work/files"
check "dpkg --purge removes them" package_step dpkg --purge "${purged[@]}"
trap - EXIT
left=$(grep -E 'palette-picture-plugins|plughost|PalettePicturePlugins|process_block' "$work/files" |
  while read -r path; do [ -e "$path" ] && echo "$path"; done)
check "  and leaves none of their files or folders" test -z "$left"
echo "Debian packages: $passed passed, $failed failed"
[ $failed = 0 ]
