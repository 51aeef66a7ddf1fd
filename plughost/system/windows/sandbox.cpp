// SPDX-License-Identifier: MIT
// Windows has no means for a process to refuse its own calls of the system.
#include "system/sandbox.h"

std::string enter_sandbox(what_runs, const std::vector<const plugin_library *> &) { return ""; }
