/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract, built with mingw-w64's start-up code as people
   build DLLs: each write first calls Sleep, which no plug-in may call. That code takes a lock as
   the DLL unloads, a call that comes after the check has answered. */
#include <windows.h>

#define TRIPLETS_DESCRIPTION "Triplets of a usual build"
#define TRIPLETS_BEFORE_WRITE Sleep(0)
#include "triplets_in_c.h"
