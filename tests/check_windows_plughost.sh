#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# plughost's tests against a Windows build's plughost.exe under Wine: the Linux test program
# runs it as people run it there, with that build's plug-ins, samples and test plug-ins. The
# tests of what only a POSIX system has (file modes and owners, links, signals, terminals,
# /dev/full) stay with the Linux plughost.
#   check_windows_plughost.sh PLUGHOST_TESTS WINDOWS_BUILD win32|win64
set -euo pipefail
tests=$1 tree=$(realpath "$2") arch=$3
portable='plughost_test.*:cases/*:iff_render.*'
portable+=':plughost_run.follows_the_conventions_of_the_command_line'
portable+=':plughost_run.keeps_the_habits_of_the_command_line'
portable+=':plughost_run.render_takes_a_palette_followed_by_other_data'
portable+=':plughost_run.list_reports_a_crashing_and_a_hanging_library_and_lists_the_rest'
portable+=':plughost_run.validate_ends_a_hanging_call_at_its_time_limit_and_goes_on'
portable+=':plughost_run.validate_reports_as_json_for_machines'
posix_only='plughost_test.a_stream_that_cannot_be_written_fails_the_run'
# Wine reads file names and the command line in the locale's encoding: UTF-8.
export LC_ALL=C.UTF-8
scripts=$(dirname "$0")/../scripts
# The tests' programs and plughost validate --wine run wine in the tree's prefix.
export WINE_BUILD_DIR=$tree
. "$scripts/wine-prefix.sh" "$arch"
"$scripts/wine-server.sh" "$arch" start
trap '"$scripts/wine-server.sh" "$arch" stop' EXIT
PLUGHOST_WINDOWS_TREE=$tree PLUGHOST_WINE_ARCH=$arch \
  "$tests" --gtest_brief=1 --gtest_filter="$portable:-$posix_only"

# The Linux plughost hands a DLL's behaviour checks to this build's plughost.exe under Wine.
plughost=$(realpath "$(dirname "$tests")/plughost")
failed=0
expect() {  # WHAT STATUS PATTERN COMMAND...: COMMAND ends with STATUS and prints PATTERN
  local what=$1 status=$2 pattern=$3
  shift 3
  local got=0
  "$@" >"$tree/wine-validate.log" 2>&1 || got=$?
  if [ "$got" = "$status" ] && grep -q -- "$pattern" "$tree/wine-validate.log"; then
    echo "ok validate --wine: $what"
  else
    echo "FAIL validate --wine: $what (status $got, not $status; no line with '$pattern'):"
    sed 's/^/  | /' "$tree/wine-validate.log"
    failed=1
  fi
}
expect "passes the build's plug-ins" 0 "PASS colormap_word9: CMD_WRITE_PALETTE writes 3 bytes an entry" \
  "$plughost" validate --wine "$tree"/plugins/*.dll
expect "fails a crashing plug-in with its exception and goes on" 1 \
  "FAIL image_crash: codes it does not answer change nothing but error: crashed with exception 0xC0000005" \
  "$plughost" validate --wine "$tree/broken-plugins/image_crash.dll" "$tree/plugins/image_planerows.dll"
expect "fails a plug-in that prints, from its JSON report" 1 \
  "FAIL colormap_noisy: prints nothing on its standard output or error in any command: it printed" \
  "$plughost" validate --wine "$tree/broken-plugins/colormap_noisy.dll"
# mingw-w64's start-up code and TLS directory are no fault (a tree of its default runtime has one).
if [ -f "$tree/broken-plugins/colormap_usual_build.dll" ]; then
  expect "passes a DLL built with mingw-w64's start-up code" 0 " passed, 0 failed" \
    "$plughost" validate --wine "$tree/broken-plugins/colormap_usual_build.dll"
  # The lock that code takes as the DLL unloads, after the answer, changes nothing of it.
  expect "fails such a DLL for a call it may not make, naming the call" 1 \
    "FAIL colormap_usual_build_sleeps: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it called Sleep during CMD_WRITE_PALETTE" \
    "$plughost" validate --wine "$tree/broken-plugins/colormap_usual_build_sleeps.dll"
  expect "fails such a DLL for a DllMain of its own" 1 \
    "FAIL colormap_dll_main: runs nothing of its own at load or unload: its DllMain is its own" \
    "$plughost" validate --wine "$tree/broken-plugins/colormap_dll_main.dll"
  expect "fails such a DLL for a TLS callback of its own" 1 \
    "FAIL colormap_thread_callback: runs nothing of its own at load or unload: its TLS directory names 3 callbacks, where the start-up code's own are 2" \
    "$plughost" validate --wine "$tree/broken-plugins/colormap_thread_callback.dll"
  expect "fails such a DLL for an entry point of its own" 1 \
    "FAIL colormap_own_entry: runs nothing of its own at load or unload: its entry point is _\\?own_entry\\(@12\\)\\?, which the loader calls" \
    "$plughost" validate --wine "$tree/broken-plugins/colormap_own_entry.dll"
fi
expect "finds plughost.exe from a relative folder" 0 "PASS colormap_word12: CMD_WRITE_PALETTE writes 3 bytes an entry" \
  env -C "$tree" "$plughost" validate --wine plugins/colormap_word12.dll
# The Linux plughost makes the prefix, whatever runtime plughost.exe has: shown with msvcrt's
# win32 build, in a cache folder made for the check and removed after it (its two prefixes are
# 2 GiB).
msvcrt_tree=$(dirname "$tree")/windows-$([ "$arch" = win32 ] && echo i686 || echo x86_64)
if [ "$tree" = "$msvcrt_tree" ] && [ "$arch" = win32 ]; then
  rm -rf "$tree/wine-cache"
  expect "makes a Wine prefix of its own where none is set" 0 "PASS colormap_word9: CMD_WRITE_PALETTE" \
    env -u WINEPREFIX -u WINEARCH -u WINEDEBUG XDG_CACHE_HOME="$tree/wine-cache" \
    "$plughost" validate --wine "$tree/plugins/colormap_word9.dll"
  if [ -f "$tree/wine-cache/palette-picture-plugins/wine-win32/system.reg" ] &&
      ! grep -Ev '^(PASS|FAIL|note) [^ ]+: |^validate: ' "$tree/wine-validate.log"; then
    echo "ok validate --wine: keeps the prefix in the cache folder and Wine's messages out of its report"
  else
    echo "FAIL validate --wine: no prefix in $tree/wine-cache, or lines of Wine's own in its report (above)"
    failed=1
  fi
  # DLLs of both widths in one run: a prefix of its own for each.
  wide_tree=$(dirname "$tree")/windows-x86_64
  if [ -f "$wide_tree/plugins/colormap_word9.dll" ]; then
    expect "keeps a prefix of its own for each width" 0 "PASS colormap_word9: CMD_WRITE_PALETTE" \
      env -u WINEPREFIX -u WINEARCH -u WINEDEBUG XDG_CACHE_HOME="$tree/wine-cache" \
      "$plughost" validate --wine "$tree/plugins/colormap_word9.dll" "$wide_tree/plugins/colormap_word9.dll"
  fi
  for prefix in "$tree"/wine-cache/palette-picture-plugins/wine-*; do
    WINEPREFIX=$prefix wineserver --wait 2>/dev/null || true
  done
  rm -rf "$tree/wine-cache"
fi
# The plughost.exe of one runtime refuses at once a DLL of another, naming both.
if [ "$msvcrt_tree" != "$tree" ] && [ -f "$msvcrt_tree/plugins/colormap_word9.dll" ]; then
  expect "the plughost.exe of $(basename "$tree") refuses a DLL of msvcrt at once" 1 \
    "FAIL colormap_word9: shares the C runtime of this plughost.exe: it writes with msvcrt's fwrite, this plughost.exe with ucrt's" \
    wine "$tree/bin/plughost.exe" validate "$msvcrt_tree/plugins/colormap_word9.dll"
fi
expect "says in one line that wine is missing" 1 "plughost: validate --wine: no wine on this machine" \
  env PATH=/nonexistent "$plughost" validate --wine "$tree/plugins/colormap_word9.dll"
[ $failed = 0 ]
