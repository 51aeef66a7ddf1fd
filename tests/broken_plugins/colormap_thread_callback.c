/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract, built with mingw-w64's start-up code as people
   build DLLs: a TLS callback of its own, which the loader runs at load and unload and as each
   thread starts and ends, fills a table that no call needs, by stores alone. */
#include <windows.h>

#define TRIPLETS_DESCRIPTION "Triplets of a usual build"
#include "triplets_in_c.h"

static volatile LONG threads_seen;

static void NTAPI count_threads(PVOID module, DWORD reason, PVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_THREAD_ATTACH || reason == DLL_PROCESS_ATTACH) {
        threads_seen = threads_seen + 1;
    }
}

/* Between the start-up code's own callbacks and the list's end. */
__attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK thread_callback = count_threads;
