// SPDX-License-Identifier: MIT
// arm64 (AAPCS64): a call keeps x19 to x29, the stack pointer, and the low halves of v8 to v15
// (d8 to d15).
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"x19", 64}, {"x20", 64}, {"x21", 64}, {"x22", 64}, {"x23", 64}, {"x24", 64}, {"x25", 64},
                                  {"x26", 64}, {"x27", 64}, {"x28", 64}, {"x29", 64}, {"d8", 64},  {"d9", 64},  {"d10", 64},
                                  {"d11", 64}, {"d12", 64}, {"d13", 64}, {"d14", 64}, {"d15", 64}};

}  // namespace

const calling_convention platform_convention{kept, false};

// plughost_call_keeping(process, block, slots): the caller's registers saved in a frame of 176
// bytes (x29 and x30, x19 to x28, the slots' address, d8 to d15), the patterns loaded.
__asm__(R"(
    .pushsection .text
    .globl plughost_call_keeping
    .type plughost_call_keeping, %function
    .p2align 2
plughost_call_keeping:
    .cfi_startproc
    stp x29, x30, [sp, #-176]!
    .cfi_def_cfa_offset 176
    stp x19, x20, [sp, #16]
    stp x21, x22, [sp, #32]
    stp x23, x24, [sp, #48]
    stp x25, x26, [sp, #64]
    stp x27, x28, [sp, #80]
    str x2, [sp, #96]
    stp d8, d9, [sp, #112]
    stp d10, d11, [sp, #128]
    stp d12, d13, [sp, #144]
    stp d14, d15, [sp, #160]
    mov x9, sp
    str x9, [x2, #304]
    mov x16, x0
    mov x0, x1
    ldp x19, x20, [x2, #0]
    ldp x21, x22, [x2, #16]
    ldp x23, x24, [x2, #32]
    ldp x25, x26, [x2, #48]
    ldp x27, x28, [x2, #64]
    ldr x29, [x2, #80]
    ldp d8, d9, [x2, #88]
    ldp d10, d11, [x2, #104]
    ldp d12, d13, [x2, #120]
    ldp d14, d15, [x2, #136]
    blr x16
    mov x9, sp
    ldr x2, [sp, #96]
    str x9, [x2, #312]
    stp x19, x20, [x2, #152]
    stp x21, x22, [x2, #168]
    stp x23, x24, [x2, #184]
    stp x25, x26, [x2, #200]
    stp x27, x28, [x2, #216]
    str x29, [x2, #232]
    stp d8, d9, [x2, #240]
    stp d10, d11, [x2, #256]
    stp d12, d13, [x2, #272]
    stp d14, d15, [x2, #288]
    ldp d8, d9, [sp, #112]
    ldp d10, d11, [sp, #128]
    ldp d12, d13, [sp, #144]
    ldp d14, d15, [sp, #160]
    ldp x19, x20, [sp, #16]
    ldp x21, x22, [sp, #32]
    ldp x23, x24, [sp, #48]
    ldp x25, x26, [sp, #64]
    ldp x27, x28, [sp, #80]
    ldp x29, x30, [sp], #176
    .cfi_def_cfa_offset 0
    ret
    .cfi_endproc
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");
