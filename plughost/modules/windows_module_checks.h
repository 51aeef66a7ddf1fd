// SPDX-License-Identifier: MIT
// The checks of a Windows plug-in DLL that its file alone answers, on any platform: the module
// kind, the one export, and the C runtime it writes with, also against the host's.
#ifndef WINDOWS_MODULE_CHECKS_H
#define WINDOWS_MODULE_CHECKS_H

#include <optional>
#include <string>
#include <vector>

#include "base/finding.h"
#include "modules/pe_image.h"

struct host_program {
    std::string name;  // as shown in messages
    pe_image image;
};

std::vector<finding> check_windows_module(const std::vector<unsigned char> &bytes, const std::optional<host_program> &host);

// Whether the DLL exports process alone, by name, at ordinal 1, as the check of its export table asks.
bool exports_process_alone(const pe_image &image);
// The DLLs of the compiler's runtimes that it imports from ("libgcc_s_dw2-1.dll"), which no host has.
std::vector<std::string> toolchain_runtimes_of(const pe_image &image);

#endif
