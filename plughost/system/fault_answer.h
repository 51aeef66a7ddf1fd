// SPDX-License-Identifier: MIT
// In a validator's child: a crash of the code under test answers its check before the child
// ends, naming what was running ("crashed with signal 11 (Segmentation fault) during
// CMD_WRITE_PALETTE"), as the reason and as its cause, so that each crash is one finding. Each
// platform has its own file.
#ifndef FAULT_ANSWER_H
#define FAULT_ANSWER_H

#include <string_view>

#include "system/sandbox.h"

// Whether a check's cause is such a crash: on every platform its text starts so.
inline bool is_crash(std::string_view cause) { return cause.starts_with("crashed"); }

// From here on, for the rest of the child.
void answer_faults(what_runs running);

#endif
