/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract as a DLL built with -fstack-protector but without
   -static does: its stack protector calls the compiler's libssp-0.dll, which no host has. Its
   code is the contract's. */

/* The guard that libssp-0.dll would give as data, which a DLL takes only through start-up code
   that this one has not: here the plug-in's own, so that only the failure's call comes from it. */
void *__stack_chk_guard = (void *)0x2B5E6F1D;

#define TRIPLETS_DESCRIPTION "Red:8 Green:8 Blue:8"
#include "triplets_in_c.h"
