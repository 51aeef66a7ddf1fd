// SPDX-License-Identifier: MIT
// The runtime that the DLL writes with is the module that gives it fwrite.
#include <windows.h>

#include <cstdio>

#include "looked_up.h"

namespace {

FARPROC from_runtime(const char *name) {
    HMODULE runtime = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&std::fwrite), &runtime);
    return runtime != nullptr ? GetProcAddress(runtime, name) : nullptr;
}

}  // namespace

allocate_function looked_up_malloc() { return reinterpret_cast<allocate_function>(from_runtime("malloc")); }

release_function looked_up_free() { return reinterpret_cast<release_function>(from_runtime("free")); }
