// SPDX-License-Identifier: MIT
// x86: the rounding fields of the x87 control word (bits 10 and 11) and of MXCSR (bits 13 and 14).
#include "rounding_mode.h"

void round_upward() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~0x0C00u) | 0x0800u);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

void round_to_nearest() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control & ~0x0C00u);
    __asm__ volatile("fldcw %0" : : "m"(control));
    unsigned vector_control = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(vector_control));
    vector_control &= ~0x6000u;
    __asm__ volatile("ldmxcsr %0" : : "m"(vector_control));
}
