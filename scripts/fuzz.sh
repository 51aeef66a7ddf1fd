#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each fuzzer for FUZZ_SECONDS (default 15) from the seeds in fuzz/corpus, keeping what it
# finds in build/fuzz/corpus-NAME: the palette fuzzer once for each decode path, the picture,
# PE, ELF, IFF and answer fuzzers once, all side by side. Builds the fuzz preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-15}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target palette_fuzzer picture_fuzzer pe_fuzzer elf_fuzzer iff_fuzzer answer_fuzzer
mkdir -p build/fuzz/findings
paths=$(sed -n 's/^PALETTE_DECODE_PATHS:INTERNAL=//p' build/fuzz/CMakeCache.txt | tr ';' ' ')

run() {  # NAME KIND [PALETTE_PATH [RSS_LIMIT_MB]]
  local name=$1 kind=$2 corpus=build/fuzz/corpus-$1 log=build/fuzz/$1.log rss=${4:-1024}
  mkdir -p "$corpus"
  # Memory limits make an allocation that an input drives (a header claiming a huge picture) a finding;
  # the whole process stays under 1 GiB (AddressSanitizer with the plug-ins loaded keeps some 400 MB; the IFF
  # readers, which stream, under 256 MiB), one allocation under 64 MiB. AddressSanitizer keeps freed memory
  # back (256 MB by default) to catch its use: 32 MB of it keep the limits about the fuzzed code.
  if ! ASAN_OPTIONS=quarantine_size_mb=32 PALETTE_PATH=${3:-} build/fuzz/bin/${kind}_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
      -rss_limit_mb="$rss" -malloc_limit_mb=64 \
      -artifact_prefix=build/fuzz/findings/$name- "$corpus" fuzz/corpus/$kind >"$log" 2>&1; then
    grep -E '^(==[0-9]+==|finding|SUMMARY)' "$log" >&2 || tail -n 20 "$log" >&2
    echo "the $name fuzzer found a fault: the input is in build/fuzz/findings/, the log in $log" >&2
    return 1
  fi
  echo "== fuzz $name: $(grep -E '^(Done|skipped)' "$log")"
}

pids=()
for path in $paths; do
  # The fuzzer skips a path that this processor does not run.
  run "palette-$path" palette "$path" & pids+=($!)
done
run picture picture & pids+=($!)
run pe pe & pids+=($!)
run elf elf & pids+=($!)
run iff iff '' 256 & pids+=($!)
run answer answer & pids+=($!)
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
