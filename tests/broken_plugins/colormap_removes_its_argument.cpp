// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but its
// `process` removes its argument from the stack as it returns, as a callee of the __stdcall
// convention (or a build with -mrtd) does, where its caller removes it (i386 alone: on Linux
// conventions/i386/removes_its_argument.cpp, on Windows windows/stdcall_process.cpp).
#include "triplet_palette.h"

extern "C" void serve(process_block *block) __asm__("broken_serve");

void serve(process_block *block) { serve_triplet_palette(block, copy_entries); }
