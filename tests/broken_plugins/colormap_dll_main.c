/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract, built with mingw-w64's start-up code as people
   build DLLs: a DllMain of its own, which that code calls at load and unload, counts them. */
#include <windows.h>

#define TRIPLETS_DESCRIPTION "Triplets of a usual build"
#include "triplets_in_c.h"

static volatile LONG attached;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        attached = attached + 1;
    }
    return TRUE;
}
