#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in the build tree's own prefix (scripts/wine-prefix.sh).
#   wine-run.sh win32|win64 PROGRAM [ARGUMENT...]
# Wine, starting many programs on a busy machine, now and then fails to start one: it ends with
# status 1, its launcher's lines on standard output, and often the next few that start within
# some seconds fail so too. Such a run is started again, a few times over some 15 s. The
# program's output passes as it comes, but for its first bytes, which are held until they differ
# from the launcher's first line.
set -u
. "$(dirname "$0")/wine-prefix.sh" "$1"
shift
launcher_line='Application could not be started, or no application associated with the specified file.'
held=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$held" "$expected"' EXIT
printf '%s' "$launcher_line" >"$expected"
for pause in 0.25 0.5 1 2 4 8 last; do
  wine "$@" | {
    head -c ${#launcher_line} >"$held"
    if cmp -s "$held" "$expected"; then
      cat >>"$held"
    else
      cat "$held"
      : >"$held"
      cat
    fi
  }
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 1 ] || [ ! -s "$held" ] || [ "$pause" = last ]; then
    cat "$held"
    exit "$status"
  fi
  sleep "$pause"
done
