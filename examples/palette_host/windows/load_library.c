/* SPDX-License-Identifier: MIT */
#include <windows.h>

#include "load_library.h"

process_function load_process(const char *file) {
    HMODULE library = LoadLibraryA(file);
    /* Through a plain function pointer type, which any function pointer converts to. */
    return library != NULL ? (process_function)(void (*)(void))GetProcAddress(library, "process") : NULL;
}
