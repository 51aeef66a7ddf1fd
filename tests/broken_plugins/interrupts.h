// SPDX-License-Identifier: MIT
// Sets the process to ignore an interrupt (SIGINT), for the plug-in that leaves it so, without a
// call that validate would find first: on Linux on x86 by the kernel's own entry
// (processors/x86/interrupts.cpp), on Windows with the C runtime's signal (windows/); other
// processors have none written.
#ifndef INTERRUPTS_H
#define INTERRUPTS_H

void ignore_interrupts();

#endif
