/* SPDX-License-Identifier: MIT */
/* The load and unload handler of every plug-in DLL: there is nothing to set up or tear down,
   so every notification (process and thread attach and detach) is answered with success. */
#include <windows.h>

BOOL WINAPI plugin_dll_entry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
