// SPDX-License-Identifier: MIT
// System calls of the test plug-ins' own, made without the C library, for the plug-ins that only
// the sandbox can stop; only Linux on x86's are written, in processors/x86/.
#ifndef SYSTEM_CALL_H
#define SYSTEM_CALL_H

#include <cstddef>

// Opens and closes the root folder.
void open_the_root_folder();

// Maps `bytes` of memory that may be read and written, or returns null; and unmaps them.
void *map_memory(std::size_t bytes);
void unmap_memory(void *memory, std::size_t bytes);

#endif
