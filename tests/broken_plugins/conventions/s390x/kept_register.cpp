// SPDX-License-Identifier: MIT
// s390x: r9.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, @function
    .p2align 3
broken_serve_changing_a_kept_register:
    lghi %r9, 0x1234
    br %r3
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .popsection
)");
