// SPDX-License-Identifier: MIT
// 32-bit ARM with its floating-point registers (AAPCS, VFP): a call keeps r4 to r11, the stack
// pointer, and d8 to d15.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"r4", 32},  {"r5", 32},  {"r6", 32},  {"r7", 32}, {"r8", 32},  {"r9", 32},
                                  {"r10", 32}, {"r11", 32}, {"d8", 64},  {"d9", 64}, {"d10", 64}, {"d11", 64},
                                  {"d12", 64}, {"d13", 64}, {"d14", 64}, {"d15", 64}};

}  // namespace

const calling_convention platform_convention{kept, false};

// plughost_call_keeping(process, block, slots): the caller's registers saved, the slots' address
// kept on the stack across the call (which leaves it aligned to 8 bytes), the patterns loaded.
__asm__(R"(
    .pushsection .text
    .syntax unified
    .thumb
    .globl plughost_call_keeping
    .type plughost_call_keeping, %function
    .p2align 2
    .thumb_func
plughost_call_keeping:
    push {r4-r11, lr}
    vpush {d8-d15}
    push {r2}
    mov r3, sp
    str r3, [r2, #256]
    mov r12, r0
    mov r0, r1
    add r3, r2, #64
    vldmia r3, {d8-d15}
    ldr r4, [r2, #0]
    ldr r5, [r2, #8]
    ldr r6, [r2, #16]
    ldr r7, [r2, #24]
    ldr r8, [r2, #32]
    ldr r9, [r2, #40]
    ldr r10, [r2, #48]
    ldr r11, [r2, #56]
    blx r12
    mov r3, sp
    ldr r2, [sp]
    str r3, [r2, #264]
    str r4, [r2, #128]
    str r5, [r2, #136]
    str r6, [r2, #144]
    str r7, [r2, #152]
    str r8, [r2, #160]
    str r9, [r2, #168]
    str r10, [r2, #176]
    str r11, [r2, #184]
    add r1, r2, #192
    vstmia r1, {d8-d15}
    add sp, sp, #4
    vpop {d8-d15}
    pop {r4-r11, pc}
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");
