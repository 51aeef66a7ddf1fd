// SPDX-License-Identifier: MIT
// Sets the process to ignore an interrupt (SIGINT), or the calling thread to block it, for the
// plug-ins that leave it so, without a call that validate would find first: on Linux on x86 by the kernel's own entry
// (processors/x86/interrupts.cpp); other processors have none written, and on Windows only a
// call of the C runtime's signal changes it.
#ifndef INTERRUPTS_H
#define INTERRUPTS_H

void ignore_interrupts();
// Blocks an interrupt on the calling thread, the same way (rt_sigprocmask).
void block_interrupts();

#endif
