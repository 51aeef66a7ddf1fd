// SPDX-License-Identifier: MIT
// i386: edi. The argument stays where `serve` finds it.
#include "kept_register.h"

__asm__(R"(
    .text
    .globl broken_serve_changing_a_kept_register
broken_serve_changing_a_kept_register:
    mov 8(%esp), %eax
    mov $0x1234, %edi
    jmp *%eax
    .text
)");
