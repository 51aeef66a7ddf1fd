// SPDX-License-Identifier: MIT
// A processor whose convention has no call of its own here: the plug-in is called plainly, and
// what it keeps is not seen.
#include "validation/kept_registers.h"

std::string call_keeping_registers(process_function process, process_block *block, const char *) {
    process(block);
    return {};
}
