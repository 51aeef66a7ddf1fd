#!/usr/bin/env bash
# Every test: the behaviour tests on Linux x86-64, Linux i686 and Windows i686 (under Wine),
# then all tests under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, the native behaviour tests under valgrind's memcheck, and each fuzzer for a
# few seconds; the benchmark is built, not run (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh test
for preset in native linux-i686 windows-i686 asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
echo "== memcheck"
valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  build/native/bin/plugin_tests --gtest_brief=1
echo "== benchmark build"
cmake --preset bench >/dev/null
cmake --build --preset bench
echo "== fuzz"
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh
