// SPDX-License-Identifier: MIT
// x86: the x87 control word's rounding field (bits 10 and 11) to 2, upward.
#include "rounding_mode.h"

void round_upward() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~0x0C00u) | 0x0800u);
    __asm__ volatile("fldcw %0" : : "m"(control));
}
