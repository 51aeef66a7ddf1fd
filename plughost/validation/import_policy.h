// SPDX-License-Identifier: MIT
// The functions a plug-in's file may not import, each with the promise of the contract that a
// call of it breaks: a plug-in opens nothing, reads no environment (nor the variable that holds
// it), starts no program or thread, takes no lock, allocates nothing, uses its stream by fwrite
// alone, calls no function that it looks up as it runs, and runs nothing of its own at load or
// unload.
#ifndef IMPORT_POLICY_H
#define IMPORT_POLICY_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/library_exports.h"

// The library's imports that break the contract, in the order of the promises, then a Windows
// DLL's imports by ordinal alone ("#400"); a Windows DLL's imports of its start-up code are none
// of them (their calls are judged as they are made).
std::vector<std::string> forbidden_imports(const library_linkage &linkage);
// The same of imports by name, of a Windows DLL where `windows`.
std::vector<std::string> forbidden_imports(const std::vector<std::string> &imports, bool windows);

// Why such imports break the contract: "it imports fopen (a plug-in opens nothing), ...".
std::string described_imports(const std::vector<std::string> &functions);

// The promise that a call of `function` breaks ("a plug-in allocates nothing"), or null.
const char *promise_broken_by(std::string_view function);
// Whether `function` uses a stream otherwise than by fwrite (fputc, ftell, glibc's __overflow).
bool uses_the_stream_otherwise(std::string_view function);
// Whether `function` has code run at load or unload (__cxa_atexit, TlsAlloc).
bool runs_at_load(std::string_view function);

#endif
