# SPDX-License-Identifier: MIT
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
installed_here() {  # PACKAGE[:ARCH]: whether dpkg has it installed on this machine
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed
}
thumbnail_is() {  # FOLDER ENTRY INPUT OUTPUT SIZE WIDTH HEIGHT: runs a thumbnailer entry's Exec
  # line as a file manager does (%i, %o and %s put in, the program found on the PATH, FOLDER
  # first on it), and checks that OUTPUT is a PNG of WIDTH x HEIGHT
  local words word command=()
  read -ra words <<<"$(sed -n 's/^Exec=//p' "$2")"
  for word in "${words[@]}"; do
    case $word in %i) command+=("$3") ;; %o) command+=("$4") ;; %s) command+=("$5") ;; *) command+=("$word") ;; esac
  done
  PATH=$1:$PATH "${command[@]}" || return
  local size
  size=$(od -An -tu1 -j12 -N12 "$4" | awk '{ print $1 $2 $3 $4, $7 * 256 + $8, $11 * 256 + $12 }')
  echo "${command[*]}: $size"
  [ "$size" = "73726882 $6 $7" ]
}
