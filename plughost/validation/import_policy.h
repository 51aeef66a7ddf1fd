// SPDX-License-Identifier: MIT
// The functions a plug-in's file may not import, each with the promise of the contract that a
// call of it breaks: a plug-in opens nothing, reads no environment, starts no program or thread,
// takes no lock, allocates nothing, and uses its stream by fwrite alone.
#ifndef IMPORT_POLICY_H
#define IMPORT_POLICY_H

#include <span>
#include <string>
#include <string_view>

#include "modules/library_exports.h"

// Why the library's imports break the contract ("it imports fopen (a plug-in opens nothing),
// ..."), or nothing.
std::string forbidden_imports(const library_linkage &linkage);

// Every function that the contract forbids a plug-in to call, on any platform.
std::span<const char *const> forbidden_functions();

// The promise that a call of `function` breaks ("a plug-in allocates nothing"), or null.
const char *promise_broken_by(std::string_view function);

#endif
