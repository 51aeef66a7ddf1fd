#!/usr/bin/env bash
# The main job: build the plug-ins and plughost, list the plug-ins, render the sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh main
cmake --preset native >/dev/null
cmake --build --preset native --target plughost
build/native/bin/plughost list
