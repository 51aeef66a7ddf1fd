// SPDX-License-Identifier: MIT
// Windows: the C runtime's signal, which a DLL's watch does not stand in for.
#include "interrupts.h"

#include <csignal>

void ignore_interrupts() { std::signal(SIGINT, SIG_IGN); }
