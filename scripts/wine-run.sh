#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build tree's own (win32 or win64, the
# first argument), so that nothing touches the user's ~/.wine, and keeps Wine's own messages
# out of the program's output.
#   wine-run.sh win32|win64 PROGRAM [ARGUMENT...]
set -eu
export WINEARCH=$1
shift
build=${WINE_BUILD_DIR:-$(pwd)}
export WINEPREFIX=${WINEPREFIX_OVERRIDE:-$build/wine-prefix-$WINEARCH}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait >/dev/null 2>&1 || true
fi
exec wine "$@"
