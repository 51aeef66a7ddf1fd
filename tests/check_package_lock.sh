#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package steps of the scripts (scripts/package-lock.sh) wait for another program that holds
# the package manager's locks, say so once and name it, and give up in one line at their limit; a
# command that meets a lock taken in between is run again, any other failure is returned as it is.
# Locks of files of its own stand in for dpkg's, so that it needs neither root nor dpkg.
#   check_package_lock.sh
set -u
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PACKAGE_LOCK_FILES="$work/lock-frontend:$work/lock"
. "$(dirname "$0")/../scripts/package-lock.sh"
: >"$work/lock-frontend" && : >"$work/lock"

hold() {  # FILE SECONDS: holds FILE's lock for that long, in the background, once it has it
  flock --close "$1" sleep "$2" </dev/null >/dev/null 2>&1 &
  holder=$!
  local tries=0
  until [ -n "$(package_lock_holder)" ]; do
    [ $((tries += 1)) -le 200 ] || { echo "flock did not take $1 within 10 s"; return 1; }
    sleep 0.05
  done
}
ran() {  # the stand-in for a package command: notes each run, and who held a lock then
  echo "run while held by: $(package_lock_holder)" >>"$work/runs"
}
a_held_lock_is_waited_for_and_named_once() {
  rm -f "$work/runs"
  hold "$work/lock" 3 || return
  package_step ran 2>"$work/said" || return
  cat "$work/said"
  [ "$(grep -c '' "$work/said")" = 1 ] && grep -q "waiting for the package manager, up to 600 s: process [0-9]* (flock) holds $work/lock\$" "$work/said" &&
    [ "$(cat "$work/runs")" = "run while held by: " ]
}
a_lock_held_past_the_limit_fails_in_one_line_and_runs_nothing() {
  rm -f "$work/runs"
  hold "$work/lock-frontend" 10 || return
  ! PACKAGE_LOCK_SECONDS=1 package_step ran 2>"$work/said" || return
  cat "$work/said"
  kill "$holder"
  [ "$(grep -c '' "$work/said")" = 2 ] &&
    grep -q "the package manager is still busy after 1 s (process [0-9]* (flock) holds $work/lock-frontend): " "$work/said" &&
    [ ! -f "$work/runs" ]
}
locked_twice() {  # fails as dpkg does on a lock taken after the look, the first two times
  ran
  [ "$(grep -c '' "$work/runs")" -gt 2 ] && return 0
  echo "dpkg: error: dpkg frontend lock was locked by another process with pid 1" >&2
  return 2
}
a_lock_taken_in_between_is_waited_for_again() {
  rm -f "$work/runs"
  package_step locked_twice && [ "$(grep -c '' "$work/runs")" = 3 ]
}
broken() {  # fails for another reason
  ran
  echo "dpkg: error: cannot access archive 'x.deb': No such file or directory" >&2
  return 2
}
another_failure_is_returned_at_once_with_its_lines() {
  rm -f "$work/runs"
  local status=0
  package_step broken 2>"$work/said" || status=$?
  [ "$status" = 2 ] && [ "$(grep -c '' "$work/runs")" = 1 ] && grep -q "cannot access archive" "$work/said"
}
output_goes_to_the_package_log_where_one_is_named() {
  package_log=$work/log package_step broken 2>"$work/said"
  [ ! -s "$work/said" ] && grep -q "cannot access archive" "$work/log"
}
for case in a_held_lock_is_waited_for_and_named_once a_lock_held_past_the_limit_fails_in_one_line_and_runs_nothing \
  a_lock_taken_in_between_is_waited_for_again another_failure_is_returned_at_once_with_its_lines \
  output_goes_to_the_package_log_where_one_is_named; do
  check "${case//_/ }" "$case"
done
echo "package lock: $passed passed, $failed failed"
[ "$failed" = 0 ]
