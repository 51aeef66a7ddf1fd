// SPDX-License-Identifier: MIT
// Windows cannot copy a process.
#include "forked_child.h"

std::optional<forked_run> run_forked(const std::function<bool()> &) { return std::nullopt; }
