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

#endif
