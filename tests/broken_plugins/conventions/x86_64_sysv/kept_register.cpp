// SPDX-License-Identifier: MIT
// x86-64, System V: r15.
#include "kept_register.h"

__asm__(R"(
    .pushsection .text
    .globl broken_serve_changing_a_kept_register
    .hidden broken_serve_changing_a_kept_register
    .type broken_serve_changing_a_kept_register, @function
broken_serve_changing_a_kept_register:
    mov $0x1234, %r15d
    jmp *%rsi
    .size broken_serve_changing_a_kept_register, . - broken_serve_changing_a_kept_register
    .popsection
)");
