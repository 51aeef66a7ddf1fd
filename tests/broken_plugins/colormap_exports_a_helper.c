/* SPDX-License-Identifier: MIT */
/* A palette plug-in that breaks the contract: it answers every command as it should, but
   exports a function of its own beside process. */
#include "process_block.h"

PROCESS_EXPORT int palette_version(void);

PROCESS_EXPORT int palette_version(void) { return 1; }

#define TRIPLETS_DESCRIPTION "Red:8 Green:8 Blue:8"
#include "triplets_in_c.h"
