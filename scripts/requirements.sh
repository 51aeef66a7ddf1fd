#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure the tools that the builds and tests need are on this machine. As root on Debian
# it installs what is missing; elsewhere it names the missing packages and the command that
# installs them, and fails.
#   requirements.sh main    what the main job needs
#   requirements.sh test    what every test needs
#   requirements.sh bench   what the benchmarks need beyond the tests (ffmpeg to compare with)
set -euo pipefail
need=$1

packages=(cmake ninja-build g++ libgtest-dev libpng-dev libgif-dev)
if [ "$need" = test ] || [ "$need" = bench ]; then
  packages+=(netpbm man-db pkgconf g++-multilib libpng-dev:i386 libgif-dev:i386 libpng-dev:arm64 libgif-dev:arm64 libstdc++6:arm64 libpng-dev:armhf libgif-dev:armhf libstdc++6:armhf g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine wine32:i386 wine64 libc6-dev-s390x-cross libstdc++-12-dev-s390x-cross libgcc-12-dev-s390x-cross binutils-s390x-linux-gnu libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross binutils-aarch64-linux-gnu libc6-dev-armhf-cross libstdc++-12-dev-armhf-cross libgcc-12-dev-armhf-cross binutils-arm-linux-gnueabihf libc6-dev-ppc64el-cross libstdc++-12-dev-ppc64el-cross libgcc-12-dev-ppc64el-cross binutils-powerpc64le-linux-gnu libc6-dev-mips64el-cross libstdc++-12-dev-mips64el-cross libgcc-12-dev-mips64el-cross binutils-mips64el-linux-gnuabi64 qemu-user clang clang-format libclang-rt-14-dev valgrind lintian dpkg-dev git time ccache)
fi
if [ "$need" = bench ]; then
  packages+=(ffmpeg)
fi

missing=()
native=$(dpkg --print-architecture 2>/dev/null || echo amd64)
for package in "${packages[@]}"; do
  # A name without an architecture means this machine's own or "all" (libpng-dev may be there
  # for i386 alone).
  name=${package%%:*} arch=${package#*:}
  [ "$arch" = "$package" ] && arch="($native|all)"
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null | grep -Eq "^$arch install ok installed$" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Libraries of other architectures come through multiarch, which dpkg must know of first.
foreign=$(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | grep -vx "$native" | sort -u || true)
steps=()
for arch in $foreign; do
  steps+=("dpkg --add-architecture $arch")
done
steps+=("apt-get update" "apt-get install -y --no-install-recommends ${missing[*]}")

if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
  echo "missing packages: ${missing[*]}" >&2
  joined=$(printf ' && %s' "${steps[@]}")
  echo "install them with: sudo sh -c '${joined:4}'" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
. "$(dirname "$0")/package-lock.sh"
export DEBIAN_FRONTEND=noninteractive
package_log=$(mktemp "${TMPDIR:-/tmp}/plugins-apt.XXXXXX")
for step in "${steps[@]}"; do
  # shellcheck disable=SC2086 # each step is its words
  package_step $step || {
    tail -n 20 "$package_log" >&2
    echo "package installation failed at '$step' (log: $package_log)" >&2
    exit 1
  }
done
rm -f "$package_log"
