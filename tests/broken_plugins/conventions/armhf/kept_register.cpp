// SPDX-License-Identifier: MIT
// 32-bit ARM: r10.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .syntax unified
    .thumb
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, %function
    .p2align 2
    .thumb_func
broken_serve_changing_a_kept_register:
    movw r10, #0x1234
    bx r1
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .popsection
)");
