// SPDX-License-Identifier: MIT
// x86-64, Windows: a call keeps rbx, rbp, rdi, rsi, r12 to r15 and xmm6 to xmm15, the stack
// pointer, and the direction flag clear; its caller leaves 32 bytes of room above the return
// address.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"rbx", 64},
                                  {"rbp", 64},
                                  {"rdi", 64},
                                  {"rsi", 64},
                                  {"r12", 64},
                                  {"r13", 64},
                                  {"r14", 64},
                                  {"r15", 64},
                                  {"xmm6's low half", 64},
                                  {"xmm6's high half", 64},
                                  {"xmm7's low half", 64},
                                  {"xmm7's high half", 64},
                                  {"xmm8's low half", 64},
                                  {"xmm8's high half", 64},
                                  {"xmm9's low half", 64},
                                  {"xmm9's high half", 64},
                                  {"xmm10's low half", 64},
                                  {"xmm10's high half", 64},
                                  {"xmm11's low half", 64},
                                  {"xmm11's high half", 64},
                                  {"xmm12's low half", 64},
                                  {"xmm12's high half", 64},
                                  {"xmm13's low half", 64},
                                  {"xmm13's high half", 64},
                                  {"xmm14's low half", 64},
                                  {"xmm14's high half", 64},
                                  {"xmm15's low half", 64},
                                  {"xmm15's high half", 64}};

}  // namespace

const calling_convention platform_convention{kept, true};

// plughost_call_keeping(process, block, slots), which leaves the direction flag clear and the x87
// registers empty for the code after it, whatever the call left: the caller's registers saved (xmm6
// to xmm15 in the frame, told in the unwind data, as a crash in the plug-in is dispatched through
// it), the slots' address kept in the frame, the patterns loaded, the call's room of 32 bytes
// given.
// (The compiler puts top-level assembly before its own code, and a COFF file's assembler has no
// section stack: the code ends in .text, where it began.)
__asm__(R"(
    .text
    .globl plughost_call_keeping
    .def plughost_call_keeping; .scl 2; .type 32; .endef
    .seh_proc plughost_call_keeping
plughost_call_keeping:
    push %rbp
    .seh_pushreg %rbp
    push %rbx
    .seh_pushreg %rbx
    push %rdi
    .seh_pushreg %rdi
    push %rsi
    .seh_pushreg %rsi
    push %r12
    .seh_pushreg %r12
    push %r13
    .seh_pushreg %r13
    push %r14
    .seh_pushreg %r14
    push %r15
    .seh_pushreg %r15
    sub $216, %rsp
    .seh_stackalloc 216
    movdqa %xmm6, 48(%rsp)
    .seh_savexmm %xmm6, 48
    movdqa %xmm7, 64(%rsp)
    .seh_savexmm %xmm7, 64
    movdqa %xmm8, 80(%rsp)
    .seh_savexmm %xmm8, 80
    movdqa %xmm9, 96(%rsp)
    .seh_savexmm %xmm9, 96
    movdqa %xmm10, 112(%rsp)
    .seh_savexmm %xmm10, 112
    movdqa %xmm11, 128(%rsp)
    .seh_savexmm %xmm11, 128
    movdqa %xmm12, 144(%rsp)
    .seh_savexmm %xmm12, 144
    movdqa %xmm13, 160(%rsp)
    .seh_savexmm %xmm13, 160
    movdqa %xmm14, 176(%rsp)
    .seh_savexmm %xmm14, 176
    movdqa %xmm15, 192(%rsp)
    .seh_savexmm %xmm15, 192
    .seh_endprologue
    mov %r8, 32(%rsp)
    mov %rsp, 448(%r8)
    mov %rcx, %rax
    mov %rdx, %rcx
    mov 0(%r8), %rbx
    mov 8(%r8), %rbp
    mov 16(%r8), %rdi
    mov 24(%r8), %rsi
    mov 32(%r8), %r12
    mov 40(%r8), %r13
    mov 48(%r8), %r14
    mov 56(%r8), %r15
    movdqu 64(%r8), %xmm6
    movdqu 80(%r8), %xmm7
    movdqu 96(%r8), %xmm8
    movdqu 112(%r8), %xmm9
    movdqu 128(%r8), %xmm10
    movdqu 144(%r8), %xmm11
    movdqu 160(%r8), %xmm12
    movdqu 176(%r8), %xmm13
    movdqu 192(%r8), %xmm14
    movdqu 208(%r8), %xmm15
    cld
    call *%rax
    pushfq
    pop %rax
    cld
    mov 32(%rsp), %r8
    fnstenv 472(%r8)
    fldenv 472(%r8)
    emms
    mov %rax, 464(%r8)
    mov %rsp, 456(%r8)
    mov %rbx, 224(%r8)
    mov %rbp, 232(%r8)
    mov %rdi, 240(%r8)
    mov %rsi, 248(%r8)
    mov %r12, 256(%r8)
    mov %r13, 264(%r8)
    mov %r14, 272(%r8)
    mov %r15, 280(%r8)
    movdqu %xmm6, 288(%r8)
    movdqu %xmm7, 304(%r8)
    movdqu %xmm8, 320(%r8)
    movdqu %xmm9, 336(%r8)
    movdqu %xmm10, 352(%r8)
    movdqu %xmm11, 368(%r8)
    movdqu %xmm12, 384(%r8)
    movdqu %xmm13, 400(%r8)
    movdqu %xmm14, 416(%r8)
    movdqu %xmm15, 432(%r8)
    movdqa 48(%rsp), %xmm6
    movdqa 64(%rsp), %xmm7
    movdqa 80(%rsp), %xmm8
    movdqa 96(%rsp), %xmm9
    movdqa 112(%rsp), %xmm10
    movdqa 128(%rsp), %xmm11
    movdqa 144(%rsp), %xmm12
    movdqa 160(%rsp), %xmm13
    movdqa 176(%rsp), %xmm14
    movdqa 192(%rsp), %xmm15
    add $216, %rsp
    pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rsi
    pop %rdi
    pop %rbx
    pop %rbp
    ret
    .seh_endproc
    .text
)");
