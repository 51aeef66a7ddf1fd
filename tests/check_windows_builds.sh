#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# plughost's static checks of every Windows build in the build folder: each build's DLLs pass
# their file checks on their own, and against the host program of every build (its
# runtime_smoke.exe) they pass exactly where the host has the same bitness and C runtime.
#   check_windows_builds.sh PLUGHOST BUILD_FOLDER
set -u
plughost=$1 builds=$2
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trees=()
for tree in "$builds"/windows-*/; do
  [ -f "$tree/CMakeCache.txt" ] && [ -f "$tree/bin/runtime_smoke.exe" ] && trees+=("${tree%/}")
done
[ ${#trees[@]} -gt 0 ] || { echo "no Windows builds in $builds"; exit 1; }
identity() {  # the bitness and runtime of a build tree
  local cache=$1/CMakeCache.txt
  echo "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=.*windows-\(.*\)\.cmake$/\1/p' "$cache")-$(sed -n 's/^PLUGIN_WINDOWS_CRT:[A-Z]*=//p' "$cache")"
}
log=$work/validate.log
# The Linux plughost runs a DLL's file checks; its behaviour checks it leaves to Windows, which
# is one FAIL line a DLL and the status 1.
only_the_behaviour_checks_left() { ! grep '^FAIL' "$log" | grep -qv ': can be loaded by this plughost: '; }
passes_its_file_checks() {  # TREE
  "$plughost" validate --only-failed "$1"/plugins/*.dll >"$log" 2>&1
  local status=$?
  cat "$log"
  [ $status = 1 ] && only_the_behaviour_checks_left
}
against_host() {  # TREE HOST_TREE: passes where both are of one bitness and runtime, else fails naming the runtimes
  "$plughost" validate --only-failed --host "$2/bin/runtime_smoke.exe" "$1"/plugins/*.dll >"$log" 2>&1
  local status=$?
  cat "$log"
  [ $status = 1 ] || return 1
  if [ "$(identity "$1")" = "$(identity "$2")" ]; then
    only_the_behaviour_checks_left
  else
    grep -q 'shares the C runtime' "$log"
  fi
}
for plugins in "${trees[@]}"; do
  check "$plugins on its own" passes_its_file_checks "$plugins"
  for host in "${trees[@]}"; do
    check "$plugins with the host of $host" against_host "$plugins" "$host"
  done
done
# The DLLs of the side-by-side runtimes carry the manifest naming their assembly; a copy without
# it (its resource section removed, its directory entry cleared) fails.
without_manifest() {  # DLL OBJCOPY COPY
  "$2" --remove-section=.rsrc "$1" "$3"
  local pe magic
  pe=$(od -An -tu4 -j60 -N4 "$3" | tr -d ' ')
  magic=$(od -An -tx2 -j$((pe + 24)) -N2 "$3" | tr -d ' ')
  local directories=$((pe + 24 + ($([ "$magic" = 010b ] && echo 96 || echo 112))))
  printf '\0\0\0\0\0\0\0\0' | dd of="$3" bs=1 seek=$((directories + 16)) conv=notrunc status=none
}
names_its_assembly() {  # TREE
  "$plughost" validate "$1/plugins/colormap_word9.dll" >"$log" 2>&1
  cat "$log"
  grep -q "^PASS colormap_word9: names Microsoft.VC[89]0.CRT (\(x86\|amd64\)) in its manifest" "$log"
}
refused_without_manifest() {  # TREE
  local copy=$work/colormap_word9.dll
  without_manifest "$1/plugins/colormap_word9.dll" "$(sed -n 's/^CMAKE_OBJCOPY:[A-Z]*=//p' "$1/CMakeCache.txt")" "$copy"
  "$plughost" validate "$copy" >"$log" 2>&1
  cat "$log"
  grep -q "in its manifest: it has no manifest (resource 24, ID 2)" "$log"
}
for plugins in "${trees[@]}"; do
  runtime=$(sed -n 's/^PLUGIN_WINDOWS_CRT:[A-Z]*=//p' "$plugins/CMakeCache.txt")
  case $runtime in msvcr80 | msvcr90) ;; *) continue ;; esac
  check "$plugins: colormap_word9.dll names its runtime's assembly" names_its_assembly "$plugins"
  check "$plugins: a copy of colormap_word9.dll without its manifest is refused" refused_without_manifest "$plugins"
done
echo "windows builds: $passed passed, $failed failed"
[ "$failed" = 0 ]
