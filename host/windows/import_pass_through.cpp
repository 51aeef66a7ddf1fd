// SPDX-License-Identifier: MIT
// mingw-w64's start-up code of a DLL takes a lock where each thread ends, to run its thread-key
// destructors; the host's own threads end while a watch is up.
#include "import_pass_through.h"

#include <windows.h>

namespace {

void *enter_critical_section_original = nullptr;

void WINAPI enter_critical_section(CRITICAL_SECTION *section) {
    tell_watched_call("EnterCriticalSection");
    reinterpret_cast<void(WINAPI *)(CRITICAL_SECTION *)>(enter_critical_section_original)(section);
}

const pass_through functions[] = {
    {"EnterCriticalSection", reinterpret_cast<void *>(&enter_critical_section), &enter_critical_section_original},
};

}  // namespace

std::span<const pass_through> pass_throughs() { return functions; }
