# The check lines of the suites that are scripts, sourced by them: `work=$(fresh_folder DIR)`
# empties their work folder, `check WHAT COMMAND...` runs COMMAND into $work/last.log and prints
# "ok WHAT", or "FAIL WHAT:" with the log's last lines; $passed and $failed count them.
passed=0 failed=0
fresh_folder() {  # DIR: made anew and empty; prints its full path
  rm -rf "$1" && mkdir -p "$1" && realpath "$1"
}
check() {  # WHAT COMMAND...
  local what=$1
  shift
  if "$@" >"$work/last.log" 2>&1; then
    passed=$((passed + 1)); echo "ok $what"
  else
    failed=$((failed + 1)); echo "FAIL $what:"; tail -n 20 "$work/last.log" | sed 's/^/  | /'
  fi
}
