/* SPDX-License-Identifier: MIT */
/* _setjmp(buffer, frame) as the 64-bit UCRT provides it: a jump, not a call, so that the
   saved context is the caller's own. */
    .text
    .globl _setjmp
_setjmp:
    jmp *__imp___intrinsic_setjmp(%rip)
