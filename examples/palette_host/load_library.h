/* SPDX-License-Identifier: MIT */
/* Loading a plug-in by its file name, and finding its process: posix/ and windows/ each have a
   load_library.c. */
#ifndef LOAD_LIBRARY_H
#define LOAD_LIBRARY_H

#include "process_block.h"

/* The plug-in's process, or NULL where it does not load or exports none. */
process_function load_process(const char *file);

#endif
