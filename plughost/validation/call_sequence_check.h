// SPDX-License-Identifier: MIT
// Calls of every command of the plug-in's kind in any order, as a host may make them: each with
// a record of its own whose other bytes hold anything and whose error holds either value, the
// writes' sources refilled at addresses used before, their streams taking all of a write or only
// part of it, and codes it does not answer among them. Each call must answer as the first calls
// did: the same description and size (a picture's size by the formula), the triplets of its
// entries or the lines of its picture, one block write of the palette or one a line up to the
// first that falls short and none after it, error 1 exactly where one did, nothing else of the
// record changed. Its scenarios: how many calls, and the order, the seed they are drawn from.
#ifndef CALL_SEQUENCE_CHECK_H
#define CALL_SEQUENCE_CHECK_H

#include <optional>
#include <string>

#include "validation/contract_checks.h"
#include "validation/scenarios.h"

std::string check_call_sequence(const subject &plugin, process_function process);

// The scenarios of the check for a plug-in of `kind`; none without a kind.
const scenario_family *call_sequence_scenarios(std::optional<plugin_kind> kind);

#endif
