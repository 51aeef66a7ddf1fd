// SPDX-License-Identifier: MIT
// What a plug-in may call while a command runs, each with why: its stream's block write, a
// string copy, and what compilers, their hardening and their instrumentation call of themselves.
// Any other call of a function of another library breaks the contract. Each entry is a reason.
#ifndef ALLOWED_CALLS_H
#define ALLOWED_CALLS_H

#include <string_view>

// Why a plug-in may call `function` during a command ("a string copy, ..."), or null where it may not.
const char *why_allowed(std::string_view function);

// The promise that a call of any other function breaks, and the one that a block write to the
// record's stream breaks in a command that gives no stream.
extern const char *const calls_nothing_else;
extern const char *const writes_in_the_write_commands_alone;

#endif
