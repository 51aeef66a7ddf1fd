// SPDX-License-Identifier: MIT
// i386 (Linux and Windows alike): a call keeps ebx, esi, edi and ebp, the stack pointer (its
// caller removes the argument), and the direction flag clear.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"ebx", 32}, {"esi", 32}, {"edi", 32}, {"ebp", 32}};

}  // namespace

const calling_convention platform_convention{kept, true};

// plughost_call_keeping(process, block, slots), which leaves the direction flag clear and the x87
// registers empty for the code after it, whatever the call left: the caller's registers saved, the
// slots' address put twice above the argument, so that it is found after the call whether or not
// the callee removed its argument (at 4 above the stack pointer either way), the patterns loaded,
// the stack aligned to 16 bytes at the call.
// (The compiler puts top-level assembly before its own code, and a COFF file's assembler has no
// section stack: the code ends in .text, where it began.)
__asm__(R"(
    .text
    .globl plughost_call_keeping
plughost_call_keeping:
    push %ebp
    push %ebx
    push %esi
    push %edi
    mov 20(%esp), %eax
    mov 24(%esp), %edx
    mov 28(%esp), %ecx
    push %ecx
    push %ecx
    push %edx
    mov %esp, 64(%ecx)
    mov 0(%ecx), %ebx
    mov 8(%ecx), %esi
    mov 16(%ecx), %edi
    mov 24(%ecx), %ebp
    cld
    call *%eax
    pushf
    pop %eax
    cld
    mov 4(%esp), %ecx
    fnstenv 88(%ecx)
    fldenv 88(%ecx)
    emms
    mov %eax, 80(%ecx)
    mov %esp, 72(%ecx)
    mov %ebx, 32(%ecx)
    mov %esi, 40(%ecx)
    mov %edi, 48(%ecx)
    mov %ebp, 56(%ecx)
    mov 64(%ecx), %esp
    add $12, %esp
    pop %edi
    pop %esi
    pop %ebx
    pop %ebp
    ret
    .text
)");
