// SPDX-License-Identifier: MIT
// x86-64, Windows: xmm15, as code that takes the System V convention's use of it does.
#include "kept_register.h"

__asm__(R"(
    .text
    .globl broken_serve_changing_a_kept_register
broken_serve_changing_a_kept_register:
    mov $0x1234, %eax
    movd %eax, %xmm15
    jmp *%rdx
    .text
)");
