// SPDX-License-Identifier: MIT
// A processor whose convention has no call of its own here: the plug-in is called plainly, and
// what it keeps is not seen.
#include "validation/kept_registers.h"

const calling_convention platform_convention{{}, false};

void call_keeping(process_function process, process_block *block, std::uint64_t *) { process(block); }
