// SPDX-License-Identifier: MIT
// For the plug-in that leaves a register changed that its caller keeps a value in, as
// hand-written code that forgets to save it does: each calling convention's code of it
// (conventions/CONVENTION/kept_register.cpp).
#ifndef KEPT_REGISTER_H
#define KEPT_REGISTER_H

#include "process_block.h"

// Puts 0x1234 in a register that a call keeps (one that `process` itself has no use for) and
// goes on to `serve` with `block`, as its tail: `serve` keeps the register for its caller, and so
// returns with it changed.
extern "C" void serve_changing_a_kept_register(process_block *block,
                                               void (*serve)(process_block *)) __asm__("broken_serve_changing_a_kept_register");

#endif
