// SPDX-License-Identifier: MIT
// x86: any MMX instruction marks every x87 register in use, until EMMS. (No compiler keeps a
// value of its own in mm0 in code without MMX types, and i386's cannot be told of it.)
#include "mmx_state.h"

void leave_mmx_state() { __asm__ volatile("pxor %mm0, %mm0"); }
