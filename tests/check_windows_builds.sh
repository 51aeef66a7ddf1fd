#!/usr/bin/env bash
# plughost's static checks of every Windows build in the build folder: each build's DLLs pass
# their file checks on their own, and against the host program of every build (its
# runtime_smoke.exe) they pass exactly where the host has the same bitness and C runtime.
#   check_windows_builds.sh PLUGHOST BUILD_FOLDER
set -u
plughost=$1 builds=$2
trees=()
for tree in "$builds"/windows-*/; do
  [ -f "$tree/CMakeCache.txt" ] && [ -f "$tree/bin/runtime_smoke.exe" ] && trees+=("${tree%/}")
done
[ ${#trees[@]} -gt 0 ] || { echo "no Windows builds in $builds"; exit 1; }
identity() {  # the bitness and runtime of a build tree
  local cache=$1/CMakeCache.txt
  echo "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=.*windows-\(.*\)\.cmake$/\1/p' "$cache")-$(sed -n 's/^PLUGIN_WINDOWS_CRT:[A-Z]*=//p' "$cache")"
}
passed=0 failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The Linux plughost runs a DLL's file checks; its behaviour checks it leaves to Windows, which
# is one FAIL line a DLL and the status 1.
only_the_behaviour_checks_left() { ! grep '^FAIL' "$log" | grep -qv ': can be loaded by this plughost: '; }
for plugins in "${trees[@]}"; do
  "$plughost" validate --only-failed "$plugins"/plugins/*.dll >"$log" 2>&1
  if [ $? = 1 ] && only_the_behaviour_checks_left; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL $plugins on its own:"; cat "$log"
  fi
  for host in "${trees[@]}"; do
    "$plughost" validate --only-failed --host "$host/bin/runtime_smoke.exe" "$plugins"/plugins/*.dll >"$log" 2>&1
    status=$?
    same=0
    [ "$(identity "$plugins")" = "$(identity "$host")" ] && same=1
    if [ $status = 1 ] && { { [ $same = 1 ] && only_the_behaviour_checks_left; } || { [ $same = 0 ] && grep -q 'shares the C runtime' "$log"; }; }; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)); echo "FAIL $plugins with the host of $host: status $status"; cat "$log"
    fi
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
for plugins in "${trees[@]}"; do
  runtime=$(sed -n 's/^PLUGIN_WINDOWS_CRT:[A-Z]*=//p' "$plugins/CMakeCache.txt")
  case $runtime in msvcr80 | msvcr90) ;; *) continue ;; esac
  "$plughost" validate "$plugins/plugins/colormap_word9.dll" >"$log" 2>&1
  if grep -q "^PASS colormap_word9: names Microsoft.VC[89]0.CRT (\(x86\|amd64\)) in its manifest" "$log"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL $plugins: colormap_word9.dll does not name its runtime's assembly:"; cat "$log"
  fi
  copy=$(mktemp --suffix=.dll)
  without_manifest "$plugins/plugins/colormap_word9.dll" "$(sed -n 's/^CMAKE_OBJCOPY:[A-Z]*=//p' "$plugins/CMakeCache.txt")" "$copy"
  "$plughost" validate "$copy" >"$log" 2>&1
  rm -f "$copy"
  if grep -q "in its manifest: it has no manifest (resource 24, ID 2)" "$log"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL $plugins: a copy of colormap_word9.dll without its manifest is not refused:"; cat "$log"
  fi
done
echo "windows builds: $passed passed, $failed failed"
[ $failed = 0 ]
