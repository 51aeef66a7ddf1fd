// SPDX-License-Identifier: MIT
// A test build pins the path (PALETTE_PINNED_PATH names its function), so that every path can be
// tested on a processor that has several.
#include "decode_paths.h"

decode_function chosen_decode_path() { return PALETTE_PINNED_PATH; }
