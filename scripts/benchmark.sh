#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The speed benchmark on every target: Linux x86-64, Linux i686, and Windows i686 and x86-64
# under Wine, each a Release build with the palette plug-ins pinned to each decode path beside
# the shipped ones. Prints one table per target.
#   benchmark.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh test
rounds=${1:-101}
for preset in bench bench-linux-i686 bench-windows-i686 bench-windows-x86_64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target plugin_benchmark >/dev/null
done
build/bench/bin/plugin_benchmark "$rounds"
build/bench-linux-i686/bin/plugin_benchmark "$rounds"
WINE_BUILD_DIR=$PWD/build/bench-windows-i686 scripts/wine-run.sh win32 build/bench-windows-i686/bin/plugin_benchmark.exe "$rounds"
WINE_BUILD_DIR=$PWD/build/bench-windows-x86_64 scripts/wine-run.sh win64 build/bench-windows-x86_64/bin/plugin_benchmark.exe "$rounds"
