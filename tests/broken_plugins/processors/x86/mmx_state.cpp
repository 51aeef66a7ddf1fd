// SPDX-License-Identifier: MIT
// x86: any MMX instruction marks every x87 register in use, until EMMS; the direction flag stays
// set until it is cleared (the compiler's code after it takes it clear, so it comes last). (No compiler keeps a
// value of its own in mm0 in code without MMX types, and i386's cannot be told of it.)
#include "mmx_state.h"

void leave_mmx_state() { __asm__ volatile("pxor %mm0, %mm0"); }

void leave_direction_flag_set() { __asm__ volatile("std"); }
