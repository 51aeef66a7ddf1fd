/* SPDX-License-Identifier: MIT */
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

#include "load_library.h"

process_function load_process(const char *file) {
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    void *entry = library != NULL ? dlsym(library, "process") : NULL;
    process_function process = NULL;
    /* A data pointer becomes a function pointer by its bytes, as POSIX has it for dlsym. */
    memcpy(&process, &entry, sizeof process);
    return process;
}
