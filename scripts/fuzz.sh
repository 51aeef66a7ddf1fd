#!/usr/bin/env bash
# Runs each fuzzer for FUZZ_SECONDS (default 15) from the seeds in fuzz/corpus, keeping what it
# finds in build/fuzz/corpus-KIND. Builds the fuzz preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-15}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target palette_fuzzer picture_fuzzer pe_fuzzer
for kind in palette picture pe; do
  echo "== fuzz $kind for $seconds s"
  corpus=build/fuzz/corpus-$kind
  mkdir -p "$corpus" build/fuzz/findings
  log=build/fuzz/$kind.log
  if ! build/fuzz/bin/${kind}_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/findings/ "$corpus" fuzz/corpus/$kind >"$log" 2>&1; then
    grep -E '^(==[0-9]+==|finding|SUMMARY)' "$log" >&2 || tail -n 20 "$log" >&2
    echo "the $kind fuzzer found a fault: the input is in build/fuzz/findings/, the log in $log" >&2
    exit 1
  fi
  grep -E '^Done' "$log"
done
