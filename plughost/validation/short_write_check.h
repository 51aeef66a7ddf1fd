// SPDX-License-Identifier: MIT
// What a plug-in does where its stream takes only part of a write: error is 1, no write follows
// the short one, what reached the stream is the start of what was written, and the next call
// clears error again. Its scenarios: how many entries, or which lines, and how many bytes the
// stream takes (none, part of the first line, all but one, all, ...).
#ifndef SHORT_WRITE_CHECK_H
#define SHORT_WRITE_CHECK_H

#include <optional>
#include <string>

#include "validation/contract_checks.h"
#include "validation/scenarios.h"

std::string check_short_write(const subject &plugin, process_function process);

// The scenarios of the check for a plug-in of `kind`.
const scenario_family *short_write_scenarios(std::optional<plugin_kind> kind);

#endif
