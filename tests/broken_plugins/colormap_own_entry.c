/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract: its entry point, which the loader calls at load and
   unload, is a function of its own (linked with --entry in place of the start-up code's), which
   counts the loads. */
#include <windows.h>

#define TRIPLETS_DESCRIPTION "Triplets of a usual build"
#include "triplets_in_c.h"

static volatile LONG attached;

BOOL WINAPI own_entry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        attached = attached + 1;
    }
    return TRUE;
}
