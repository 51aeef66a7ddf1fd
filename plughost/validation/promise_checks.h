// SPDX-License-Identifier: MIT
// The checks of what a plug-in reads, keeps and leaves behind beyond its results: memory it may
// not touch laid on pages without access (a read there crashes the check's child, which is the
// finding), the floating-point settings, and calls on several threads at once. Each takes the
// library loaded, as the check table hands it over.
#ifndef PROMISE_CHECKS_H
#define PROMISE_CHECKS_H

#include <optional>
#include <string>

#include "validation/contract_checks.h"

// Palette writes as the first call and with entry_size holding anything step by the plug-in's
// own entry size; a write of no entries reads no source, and one of many reads none beyond them.
// Its scenarios: each count, its entries ending at a page without access.
std::string check_palette_stride(const subject &plugin, process_function process);
const scenario_family *palette_stride_scenarios(std::optional<plugin_kind> kind);
// A picture write as the first call, with picture_size holding anything, reads no gap byte.
std::string check_picture_gaps(const subject &plugin, process_function process);
// No command reads or writes a byte beyond the record's end.
std::string check_record_end(const subject &plugin, process_function process);
// After a call, its record, source and stream are the host's again: calls with new ones never
// reach back to them.
std::string check_kept_pointers(const subject &plugin, process_function process);
// Every call leaves the floating-point settings as it found them, and the results are the same
// in every rounding mode and with denormals flushed to zero.
std::string check_floating_point(const subject &plugin, process_function process);
// No command reads or writes the host's private bytes, and none reads a field that the contract
// keeps from it (the writes' entry_size and picture_size; the picture plug-in's entry_count).
// Hardware watchpoints see it; where the system gives none, the check does not run.
std::string check_untouched_fields(const subject &plugin, process_function process);
// Every command leaves what the process does with each signal as it found it.
std::string check_signals(const subject &plugin, process_function process);
// Picture writes with records and streams of their own on several threads at once each give
// what they give alone.
std::string check_threads(const subject &plugin, process_function process);

#endif
