// SPDX-License-Identifier: MIT
// arm64: x28.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, %function
    .p2align 2
broken_serve_changing_a_kept_register:
    mov x28, #0x1234
    br x1
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .popsection
)");
