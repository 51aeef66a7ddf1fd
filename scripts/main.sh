#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: build the plug-ins and plughost, list the plug-ins, render the sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh main
cmake --preset native >/dev/null
# Everything that an install of this tree copies, so that `cmake --install build/native` works after it.
cmake --build --preset native --target plughost samples manual
host=build/native/bin/plughost
samples=build/native/samples
"$host" list
"$host" render "$samples/picture_320x200x4.bin" -o build/native/sample.png \
  --line-bytes 40 --line-gap 2 --rows 200 --planes 4 \
  --palette "$samples/palette_word12.bin" --palette-plugin colormap_word12
echo "rendered the sample picture to $(pwd)/build/native/sample.png"
