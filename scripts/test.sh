#!/usr/bin/env bash
# Every test: the behaviour tests on Linux x86-64, Linux i686 and Windows i686 (under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh test
for preset in native linux-i686 windows-i686; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
