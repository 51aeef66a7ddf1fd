// SPDX-License-Identifier: MIT
// x86-64, System V (Linux and the other systems but Windows): a call keeps rbx, rbp and r12 to
// r15, the stack pointer, and the direction flag clear.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"rbx", 64}, {"rbp", 64}, {"r12", 64}, {"r13", 64}, {"r14", 64}, {"r15", 64}};

}  // namespace

const calling_convention platform_convention{kept, true};

// plughost_call_keeping(process, block, slots), which leaves the direction flag clear and the x87
// registers empty for the code after it, whatever the call left: the caller's registers saved, the
// slots' address kept on the stack across the call, the patterns loaded.
__asm__(R"(
    .pushsection .text
    .globl plughost_call_keeping
    .type plughost_call_keeping, @function
plughost_call_keeping:
    .cfi_startproc
    push %rbp
    .cfi_adjust_cfa_offset 8
    push %rbx
    .cfi_adjust_cfa_offset 8
    push %r12
    .cfi_adjust_cfa_offset 8
    push %r13
    .cfi_adjust_cfa_offset 8
    push %r14
    .cfi_adjust_cfa_offset 8
    push %r15
    .cfi_adjust_cfa_offset 8
    push %rdx
    .cfi_adjust_cfa_offset 8
    mov %rsp, 96(%rdx)
    mov %rdi, %rax
    mov %rsi, %rdi
    mov 0(%rdx), %rbx
    mov 8(%rdx), %rbp
    mov 16(%rdx), %r12
    mov 24(%rdx), %r13
    mov 32(%rdx), %r14
    mov 40(%rdx), %r15
    cld
    call *%rax
    pushfq
    pop %rax
    cld
    mov (%rsp), %rdx
    fnstenv 120(%rdx)
    fldenv 120(%rdx)
    emms
    mov %rax, 112(%rdx)
    mov %rsp, 104(%rdx)
    mov %rbx, 48(%rdx)
    mov %rbp, 56(%rdx)
    mov %r12, 64(%rdx)
    mov %r13, 72(%rdx)
    mov %r14, 80(%rdx)
    mov %r15, 88(%rdx)
    pop %rdx
    .cfi_adjust_cfa_offset -8
    pop %r15
    .cfi_adjust_cfa_offset -8
    pop %r14
    .cfi_adjust_cfa_offset -8
    pop %r13
    .cfi_adjust_cfa_offset -8
    pop %r12
    .cfi_adjust_cfa_offset -8
    pop %rbx
    .cfi_adjust_cfa_offset -8
    pop %rbp
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");
