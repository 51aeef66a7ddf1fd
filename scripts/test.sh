#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test. Each suite below builds a tree once (a suite that tests another's tree, such as
# install or the windows-*-plughost suites, waits for it) and runs its tests; independent suites run
# side by side, each into a log of its own (build/logs/SUITE.log), which is printed when the
# suite fails. The closing line counts the suites that passed and failed.
#   native, linux-i686          behaviour, interface and plughost tests
#   linux-s390x, -arm64, -armhf, -ppc64el, -mips64el
#                               behaviour, interface and plughost tests under qemu-user (s390x
#                               big-endian, armhf the second 32-bit ABI; the libpng of arm64 and
#                               armhf Debian installs here, the others' scripts/target-libraries.sh
#                               unpacks), the kernel starting every such program through qemu-user
#                               (scripts/qemu-binfmt.sh)
#   windows-*                   the same under Wine, one tree per C runtime: msvcrt and ucrt with
#                               the whole behaviour suite, msvcr70 to msvcr120 with the smoke host
#                               and, where the runtime hosts it, plughost
#   asan, tsan, memcheck        AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer
#                               on the thread tests, valgrind's memcheck on the behaviour tests
#   windows-libraries           plughost's static checks of every Windows build's DLLs
#   install                     installs of the native and windows-i686 trees used as people do
#   windows-*-plughost          plughost's tests against each Windows preset's plughost.exe under Wine
#   packager                    the cross targets built with toolchain files that name no emulator
#   debian                      the Debian packages of every architecture, those of amd64, i386,
#                               arm64 and armhf installed on this machine and removed again
#   reproducible                the commit built twice in two folders, compared byte for byte
#   fuzz, benchmark             each fuzzer for FUZZ_SECONDS (15); the native benchmark for 3
#                               rounds (scripts/benchmark.sh runs it on every target)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh test
mkdir -p build/logs
# The trees take about 4 GiB; on a full disk builds and Wine fail in ways that do not say so.
need_gib=6
have_kib=$(($(df -Pk build | awk 'NR == 2 { print $4 }') + $(du -sk build | cut -f1)))
if [ "$have_kib" -lt $((need_gib * 1024 * 1024)) ]; then
  echo "test.sh: build/ has room for $((have_kib / 1024 / 1024)) GiB of test trees (free space and the trees there now), they need $need_gib GiB" >&2
  exit 1
fi

# Every suite's temporary files go to a folder of this run's own, which must be empty at the end.
export TMPDIR=$PWD/build/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
# Trees that compile files alike share the objects through a compiler cache (ccache, in
# build/ccache), so that each is compiled once: a Windows tree's plug-ins are the same for every C
# runtime, and a target's test tree and its packages compile much the same. The reproducible suite
# builds without it.
export CCACHE_DIR=$PWD/build/ccache CCACHE_MAXSIZE=2G
# Each tree maps its own folder to "." in what it compiles (-ffile-prefix-map), so that an object
# is the same whichever tree of a target compiled it: the cache then leaves that option out of its
# hash and sees the trees' paths relative to this checkout, and the packages of a target take the
# objects of its test tree.
export CCACHE_BASEDIR=$PWD CCACHE_IGNOREOPTIONS='-ffile-prefix-map=*'
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
# The Windows trees' Wine prefixes share the programs of one prefix for each width.
export WINE_PREFIX_TEMPLATES=$PWD/build/wine-templates
# plughost's libraries of the architectures whose packages this machine does not install.
for arch in s390x ppc64el mips64el; do
  scripts/target-libraries.sh "$arch" "build/target-libraries/$arch"
done

preset_suite() {  # PRESET: configure, build and test one preset's tree
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && ctest --preset "$1"
}
emulated_suite() {  # PRESET: the same for another processor's tree, whose programs start programs too
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && scripts/qemu-binfmt.sh ctest --preset "$1"
}
runtime_suite() {  # ARCH RUNTIME: a Windows tree of one of the older runtimes: its DLLs, their
  # import check, the smoke host of that runtime and plughost where it hosts it (the rest is the
  # preset trees' and the same)
  local tree=build/windows-$1-$2
  cmake --preset "windows-$1" -B "$tree" -DPLUGIN_WINDOWS_CRT="$2" -DPALETTE_PINNED_VARIANTS=OFF \
    -DPLUGIN_BEHAVIOUR_TESTS=OFF >/dev/null &&
    cmake --build "$tree" &&
    ctest --test-dir "$tree" --output-on-failure --no-tests=error
}
memcheck_suite() {
  valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/native/bin/plugin_tests --gtest_brief=1
}
windows_plughost_suite() {  # TREE: plughost's tests against that build's plughost.exe under Wine
  local arch=win32
  case $1 in *x86_64*) arch=win64 ;; esac
  bash tests/check_windows_plughost.sh build/native/bin/plughost_tests "$1" "$arch"
}
install_suite() {
  bash tests/check_install.sh build/native build/windows-i686-msvcr90 build/windows-i686 build/windows-x86_64
}
windows_libraries_suite() {
  bash tests/check_windows_builds.sh build/native/bin/plughost build
}
benchmark_suite() {  # the benchmark, built and run for 3 rounds (scripts/benchmark.sh runs every target)
  cmake --preset bench >/dev/null && cmake --build --preset bench --target plugin_benchmark &&
    build/bench/bin/plugin_benchmark 3
}
packager_suite() {  # every cross target built with its toolchain file as packagers write them
  bash tests/check_packager_builds.sh . build/packager
}
debian_suite() {  # the packages of every architecture, as the deb presets make them
  for arch in amd64 i386 arm64 armhf ppc64el s390x mips64el; do
    cmake --workflow --preset "deb-$arch" || return 1
  done
  bash tests/check_debian_packages.sh build build/debian-check
}
reproducible_suite() {
  bash tests/check_reproducible.sh . build/reproducible
}
fuzz_suite() {
  FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh
}

passed=0 failed=0
declare -A running=() started=()
finish() {  # waits for any one running suite and reports it
  local pid
  wait -n -p pid "${!running[@]}" && status=0 || status=$?
  local name=${running[$pid]}
  local seconds=$((SECONDS - started[$pid]))
  unset "running[$pid]"
  echo "$status" >"build/logs/$name.status"
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
    echo "PASS $name in $seconds s, $(cat "build/logs/$name.cpu") CPU s ($(grep -Eo '[0-9]+% tests passed.*|[0-9]+ passed.*|Done [0-9]+ runs.*' "build/logs/$name.log" | tail -n 1))"
  else
    failed=$((failed + 1))
    echo "FAIL $name (status $status, $seconds s), its log:"
    sed 's/^/  | /' "build/logs/$name.log" | tail -n 60
  fi
}
timed() {  # NAME COMMAND...: COMMAND, writing the CPU seconds of its processes to NAME.cpu, which
  # are what the suites share on a machine of few cores (Wine's servers, which leave the suite's
  # process tree, are not counted)
  local name=$1 status=0
  shift
  "$@" || status=$?
  # `times` prints the shell's own seconds, then its children's, as 1m2.345s 0m0.678s
  times >"build/logs/$name.times"
  awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); sum += t[1] * 60 + t[2] } }
    END { printf "%.0f\n", sum }' "build/logs/$name.times" >"build/logs/$name.cpu"
  return "$status"
}
start() {  # NAME COMMAND...: runs COMMAND in the background, at most `parallel` at once
  while [ ${#running[@]} -ge "$parallel" ]; do finish; done
  local name=$1
  shift
  rm -f "build/logs/$name.status"
  timed "$name" "$@" >"build/logs/$name.log" 2>&1 &
  running[$!]=$name
  started[$!]=$SECONDS
}
drain() { while [ ${#running[@]} -gt 0 ]; do finish; done; }
after() {  # SUITE... -- COMMAND...: COMMAND once those suites have passed. They are started
  # earlier, so that a suite waits in its slot only for the end of work that is under way.
  local suites=()
  while [ "$1" != -- ]; do suites+=("$1") && shift; done
  shift
  for suite in "${suites[@]}"; do
    while [ ! -f "build/logs/$suite.status" ]; do sleep 2; done
    [ "$(cat "build/logs/$suite.status")" = 0 ] || { echo "not run: it needs the suite $suite, which failed"; return 1; }
  done
  "$@"
}
parallel=${TEST_PARALLEL:-4}
# Two tests at once in each tree, so that a suite left alone near the end keeps two cores busy.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-2}

# The longest first, so that the short ones fill the end: the native tree and the Windows trees
# before all, whose programs the suites that use other trees' programs need.
windows_presets=(windows-i686 windows-i686-ucrt windows-x86_64 windows-x86_64-ucrt)
start native preset_suite native
# Each ucrt tree after the msvcrt tree of its width, whose plug-ins it then takes from the cache.
for preset in windows-i686 windows-x86_64 asan windows-i686-ucrt windows-x86_64-ucrt linux-i686; do
  start "$preset" preset_suite "$preset"
done
start debian debian_suite
start reproducible reproducible_suite
start packager packager_suite
for preset in "${windows_presets[@]}"; do
  start "$preset-plughost" after native "$preset" -- windows_plughost_suite "build/$preset"
done
for preset in linux-arm64 linux-armhf linux-s390x linux-ppc64el linux-mips64el; do
  start "$preset" emulated_suite "$preset"
done
start tsan preset_suite tsan
start memcheck after native -- memcheck_suite
windows_trees=("${windows_presets[@]}")
# From msvcr90 on, a runtime's tree waits for the one before it of its width: their C++ programs
# compile alike, and it takes them from the cache.
declare -A before=()
for runtime in msvcr70 msvcr71 msvcr80 msvcr90 msvcr100 msvcr110 msvcr120; do
  for arch in i686 x86_64; do
    case $arch-$runtime in x86_64-msvcr7*) continue ;; esac
    start "windows-$arch-$runtime" after ${before[$arch]:-} -- runtime_suite "$arch" "$runtime"
    windows_trees+=("windows-$arch-$runtime")
    case $runtime in msvcr7* | msvcr80) ;; *) before[$arch]=windows-$arch-$runtime ;; esac
  done
done
start windows-libraries after native "${windows_trees[@]}" -- windows_libraries_suite
start fuzz fuzz_suite
start benchmark benchmark_suite
drain
# Alone: it runs Wine in the Windows trees' prefixes, whose servers the suites above stop.
start install after native windows-i686 windows-x86_64 windows-i686-msvcr90 -- install_suite
drain
# Wine keeps its servers' sockets in folders wine-XXXXXX there, which outlive the servers.
left=$(ls -A "$TMPDIR" | grep -v '^wine-' || true)
if [ -n "$left" ]; then
  failed=$((failed + 1))
  echo "FAIL the suites left $(wc -l <<<"$left") entries in the temporary folder $TMPDIR: $(head -n 5 <<<"$left" | tr '\n' ' ')"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" = 0 ]
