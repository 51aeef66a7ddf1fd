// SPDX-License-Identifier: MIT
// What the standard start-up and shut-down code of a Windows DLL brings with it, which a
// plug-in's own code does not: the functions it imports, each with the part of that code that
// calls it and when, and the thread storage of its TLS directory. Such an import tells nothing
// of the plug-in's code; its calls are judged as they happen: during a call into the plug-in
// they are forbidden, outside every call (at load, at unload and where a thread starts or
// ends, when only that code runs) they are allowed.
#ifndef START_UP_CODE_H
#define START_UP_CODE_H

#include <cstdint>
#include <span>
#include <string_view>

struct start_up_import {
    const char *function;
    const char *caller;  // the part of the start-up code that calls it, and when
};

// Every import of the start-up code of the toolchains that validate knows.
std::span<const start_up_import> windows_start_up_imports();

// Whether a Windows DLL's start-up code imports `function`.
bool imported_by_windows_start_up(std::string_view function);

// The bytes of each thread's storage that the start-up code's own TLS directory gives, for
// addresses of `bits`: its two markers of the data's start and end, and nothing between.
std::uint64_t windows_start_up_thread_storage(unsigned bits);

#endif
