# SPDX-License-Identifier: MIT
# Sourced by the scripts that install or remove packages. On a new cloud machine the unattended
# upgrades hold the package manager's locks for minutes after it starts:
#   wait_for_package_manager   waits until no program holds them, saying once that it waits and
#                              for whom, PACKAGE_LOCK_SECONDS (600) at most, then fails in one line
#   package_step COMMAND...    runs COMMAND after that wait; a lock taken between the look and the
#                              command is waited for too: apt-get is given the time that is left
#                              (DPkg::Lock::Timeout), and dpkg, which fails at once on a held lock,
#                              is run again. Where package_log names a file, COMMAND's output goes
#                              there and only the lines on waiting reach standard error.
# The locks, or those of PACKAGE_LOCK_FILES, a list with : between its files.
IFS=: read -ra package_lock_files <<<"${PACKAGE_LOCK_FILES:-/var/lib/dpkg/lock-frontend:/var/lib/dpkg/lock:/var/lib/apt/lists/lock:/var/cache/apt/archives/lock}"
package_lock_holder() {  # prints "process PID (COMMAND) holds FILE" for a held lock, if any
  # The kernel lists each lock by its file's device and inode (/proc/locks), whatever its path.
  local file id pid
  for file in "${package_lock_files[@]}"; do
    id=$(stat -c '%Hd %Ld %i' "$file" 2>/dev/null) || continue
    id=$(printf '%02x:%02x:%s' $id)
    pid=$(awk -v id="$id" '$2 == "->" { next } $6 == id { print $5; exit }' /proc/locks)
    if [ -n "$pid" ]; then
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone)) holds $file"
      return
    fi
  done
}

wait_for_package_manager() {  # [DEADLINE]: the value of $SECONDS to wait until (by default the limit from now)
  local limit=${PACKAGE_LOCK_SECONDS:-600} holder said=false
  local deadline=${1:-$((SECONDS + limit))}
  while holder=$(package_lock_holder) && [ -n "$holder" ]; do
    $said || echo "$(basename "$0"): waiting for the package manager, up to $limit s: $holder" >&2
    said=true
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$(basename "$0"): the package manager is still busy after $limit s ($holder): let it finish and run this again, or wait longer with PACKAGE_LOCK_SECONDS" >&2
      return 1
    fi
    sleep 1
  done
}

package_step() {  # COMMAND...
  local status errors waits deadline=$((SECONDS + ${PACKAGE_LOCK_SECONDS:-600}))
  errors=$(mktemp)
  while wait_for_package_manager "$deadline" || { rm -f "$errors" && return 1; }; do
    status=0 waits=()
    [ "$1" = apt-get ] && waits=(-o "DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))")
    if [ -n "${package_log:-}" ]; then
      "$1" "${waits[@]}" "${@:2}" >>"$package_log" 2>"$errors" || status=$?
    else
      "$1" "${waits[@]}" "${@:2}" 2>"$errors" || status=$?
    fi
    if [ "$status" != 0 ] && [ "$SECONDS" -lt "$deadline" ] &&
      grep -q 'lock was locked by another process\|is locked by another process' "$errors"; then
      sleep 1
      continue
    fi
    cat "$errors" >>"${package_log:-/dev/stderr}"
    rm -f "$errors"
    return "$status"
  done
}
