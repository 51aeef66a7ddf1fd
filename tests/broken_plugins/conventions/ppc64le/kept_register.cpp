// SPDX-License-Identifier: MIT
// 64-bit POWER, little-endian: r25, the plug-in's code called through r12 and the count register
// as its global entry expects.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, @function
    .p2align 2
broken_serve_changing_a_kept_register:
    li 25, 0x1234
    mr 12, 4
    mtctr 12
    bctr
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .popsection
)");
