// SPDX-License-Identifier: MIT
// No start-up code of a Linux library calls a watched function while a watch is up.
#include "import_pass_through.h"

std::span<const pass_through> pass_throughs() { return {}; }
