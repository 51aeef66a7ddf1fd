// SPDX-License-Identifier: MIT
// The picture plug-in's size query over geometries: (line_bytes + line_gap) x rows x planes
// wherever that value fits in int32, also where a partial sum or product does not, and negative
// factors with their sign. Its scenarios are the four fields.
#ifndef PICTURE_SIZE_CHECK_H
#define PICTURE_SIZE_CHECK_H

#include <optional>
#include <string>

#include "validation/contract_checks.h"
#include "validation/scenarios.h"

// Why a size came out otherwise (the scenario left in the subject), or nothing.
std::string picture_sizes(const subject &plugin, process_function process);

// The scenarios of the size query of a picture plug-in; none of a palette plug-in's.
const scenario_family *picture_size_scenarios(std::optional<plugin_kind> kind);

#endif
