#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Unpacks the libraries that plughost links (libpng, zlib, giflib) of another Debian architecture
# into FOLDER, for an architecture whose packages this machine cannot install: multiarch installs
# a library of another architecture only at the very version of this machine's, which Debian's
# mirror does not always have for each architecture. A cross build searches FOLDER
# (-DCMAKE_FIND_ROOT_PATH=FOLDER) and its programs find the libraries there by their RUNPATH.
# The packages come through an apt state of FOLDER's own: the machine's architectures and
# packages stay as they are. FOLDER is unpacked again only when the packages change.
#   target-libraries.sh ARCH FOLDER
set -euo pipefail
arch=$1 folder=$2
packages=(libpng-dev libpng16-16 zlib1g zlib1g-dev libgif-dev libgif7)
state=$folder.apt
mkdir -p "$state/lists/partial" "$state/archives/partial"
: >"$state/status"
apt=(-q -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch" -o "Dir::State::Lists=$state/lists"
  -o "Dir::State::status=$state/status" -o "Dir::Cache=$state" -o "Dir::Cache::archives=$state/archives"
  -o APT::Sandbox::User=root)
if ! apt-get "${apt[@]}" update >"$state/update.log" 2>&1; then
  if [ -f "$folder/.packages" ]; then
    echo "target-libraries.sh: apt-get update failed (see $state/update.log); $folder stays as it is" >&2
    exit 0
  fi
  echo "target-libraries.sh: apt-get update failed for $arch, its log:" >&2
  cat "$state/update.log" >&2
  exit 1
fi
rm -f "$state"/archives/*.deb
(cd "$state/archives" && apt-get "${apt[@]}" download "${packages[@]}" >/dev/null)
downloaded=$(cd "$state/archives" && ls -- *.deb)
if [ -f "$folder/.packages" ] && [ "$downloaded" = "$(cat "$folder/.packages")" ]; then
  exit 0
fi
rm -rf "$folder.new"
for package in "$state"/archives/*.deb; do
  dpkg-deb -x "$package" "$folder.new"
done
# One folder of libraries, as on a merged /usr: a program's RUNPATH names the folder where the
# build found a library (usr/lib/ARCH), and zlib's is in lib/ARCH. The links that name a file by
# its absolute path then point into FOLDER.
if [ -d "$folder.new/lib" ]; then
  cp -a "$folder.new/lib/." "$folder.new/usr/lib/"
  rm -rf "$folder.new/lib"
  ln -s usr/lib "$folder.new/lib"
fi
find "$folder.new" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
  ln -srf "$folder.new$(readlink "$link")" "$link"
done
echo "$downloaded" >"$folder.new/.packages"
rm -rf "$folder"
mv "$folder.new" "$folder"
