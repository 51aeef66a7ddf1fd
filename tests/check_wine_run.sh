#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/wine-run.sh starts a program again where Wine failed to start it, and otherwise passes
# the program's output, standard input and status as they are. A stand-in for wine on the PATH
# fails to start the program a given number of times, then runs it; it needs no Wine.
#   check_wine_run.sh
set -u
. "$(dirname "$0")/checks.sh"
run=$(realpath "$(dirname "$0")/../scripts/wine-run.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/wine-prefix-win32"
: >"$work/wine-prefix-win32/system.reg"
# Fails to start the program FAILURES times, as Wine's launcher does, then runs it: the program
# prints OUTPUT (printf's escapes), then what it reads, and ends with STATUS.
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
echo start >>"$WORK/starts"
if [ "$(grep -c '' "$WORK/starts")" -le "$FAILURES" ]; then
  printf 'Application could not be started, or no application associated with the specified file.\nShellExecuteEx failed: Internal error.\n\n'
  exit 1
fi
printf "$OUTPUT"
cat
exit "$STATUS"
EOF
chmod +x "$work/bin/wine"

runs() {  # FAILURES OUTPUT STATUS INPUT: runs a program through wine-run.sh into $work/out
  rm -f "$work/starts"
  local status=0
  printf '%s' "$4" | WORK=$work FAILURES=$1 OUTPUT=$2 STATUS=$3 WINE_BUILD_DIR=$work PATH=$work/bin:$PATH \
    bash "$run" win32 program.exe >"$work/out" || status=$?
  starts=$(grep -c '' "$work/starts")
  echo "status $status after $starts starts; output:"
  od -c "$work/out" | head -n 8
  return "$status"
}
output_is() {  # PRINTF-FORMAT: whether $work/out holds exactly that
  printf "$1" | cmp - "$work/out"
}
a_program_that_failed_to_start_is_started_again_and_only_its_output_shows() {
  runs 2 'PNG\0\001\n' 0 'input' && [ "$starts" = 3 ] && output_is 'PNG\0\001\ninput'
}
its_status_is_kept_and_one_start_is_made_for_its_own_failure() {
  local status=0
  runs 0 'no such picture\n' 1 '' || status=$?
  [ "$status" = 1 ] && [ "$starts" = 1 ] && output_is 'no such picture\n' || return
  runs 1 '' 7 '' || status=$?
  [ "$status" = 7 ] && [ "$starts" = 2 ] && output_is ''
}
output_that_begins_as_the_launchers_line_is_the_programs() {
  local status=0
  runs 0 'Application could not be started' 1 '' || status=$?
  [ "$status" = 1 ] && [ "$starts" = 1 ] && output_is 'Application could not be started'
}
a_start_that_keeps_failing_ends_with_the_launchers_lines_after_7_tries() {
  local status=0
  runs 100 'never' 0 '' || status=$?
  [ "$status" = 1 ] && [ "$starts" = 7 ] && grep -q '^ShellExecuteEx failed: Internal error.$' "$work/out" &&
    [ "$(grep -c 'could not be started' "$work/out")" = 1 ]
}
for case in a_program_that_failed_to_start_is_started_again_and_only_its_output_shows \
  its_status_is_kept_and_one_start_is_made_for_its_own_failure output_that_begins_as_the_launchers_line_is_the_programs \
  a_start_that_keeps_failing_ends_with_the_launchers_lines_after_7_tries; do
  check "${case//_/ }" "$case"
done
echo "wine run: $passed passed, $failed failed"
[ "$failed" = 0 ]
