#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts or stops one Wine server for the build tree's prefix (scripts/wine-prefix.sh) that
# stays up between programs: a program started while an idle server shuts down can fail to
# start ("wineserver crashed"), so a run of many programs keeps one server up throughout. It
# stays a minute after the last program ends, so that a run cut off before its stop leaves
# no server behind.
#   wine-server.sh win32|win64 start|stop
set -eu
. "$(dirname "$0")/wine-prefix.sh" "$1"
case $2 in
  start)
    wineserver -k 2>/dev/null || true
    wineserver -p60 </dev/null >/dev/null 2>&1
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1 ;;
  stop)
    wineserver -k 2>/dev/null || true ;;
  *)
    echo "wine-server.sh: '$2' is neither start nor stop" >&2
    exit 2 ;;
esac
