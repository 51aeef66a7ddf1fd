#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in the build tree's own prefix (scripts/wine-prefix.sh).
#   wine-run.sh win32|win64 PROGRAM [ARGUMENT...]
set -eu
. "$(dirname "$0")/wine-prefix.sh" "$1"
shift
exec wine "$@"
