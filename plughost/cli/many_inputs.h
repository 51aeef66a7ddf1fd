// SPDX-License-Identifier: MIT
// Commands over many input files: `COMMAND FILE... --output-dir DIR [-j N] [OPTIONS]` runs the
// command once a file, each in a child of its own (batch/batch_run.h), the outputs named after the
// inputs, every run with the same OPTIONS.
#ifndef MANY_INPUTS_H
#define MANY_INPUTS_H

#include <string>

#include "cli/arguments.h"

// Whether the words ask for that: --output-dir, or more inputs than `one_run` (the positionals
// of a run of one file).
bool wants_many_inputs(const arguments &args, std::size_t one_run);

// Runs `command` on every positional into --output-dir, outputs ending in `extension`; `made`
// names what a run makes for the summary ("pictures rendered"). The exit status.
int run_into_folder(const arguments &args, const std::string &command, const std::string &extension, const std::string &made);

#endif
