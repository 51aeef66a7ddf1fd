// SPDX-License-Identifier: MIT
// 64-bit MIPS: s5, the plug-in's code called through t9 as position-independent code expects.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .set push
    .set reorder
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, @function
    .ent broken_serve_changing_a_kept_register
broken_serve_changing_a_kept_register:
    li $21, 0x1234
    move $25, $5
    jr $25
    .end broken_serve_changing_a_kept_register
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .set pop
    .popsection
)");
