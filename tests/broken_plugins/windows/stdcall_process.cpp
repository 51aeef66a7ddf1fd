// SPDX-License-Identifier: MIT
// Windows on i386: `process` is a __stdcall function, which removes its argument as it returns,
// exported under the plain name by stdcall_process.def, as a DLL built with a .def file may be.
#include "process_block.h"

extern "C" void serve(process_block *block) __asm__("broken_serve");

extern "C" void __stdcall stdcall_process(process_block *block) { serve(block); }
