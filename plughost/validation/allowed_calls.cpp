// SPDX-License-Identifier: MIT
#include "validation/allowed_calls.h"

#include <vector>

namespace {

// Looks a function's name up in a fixed table of groups, where one reason covers all names of a
// group. why_allowed walks the groups in order and answers with the reason of the first that
// matches, by whole name or by prefix, or with null when none does. The two strings after the
// table word the promises that a forbidden call breaks.
struct allowed {
    const char *reason;
    std::vector<const char *> functions;
    std::vector<const char *> prefixes;  // every function whose name starts so
};

// Names are matched whole, so a variant such as __memcpy_chk needs its own entry beside memcpy. A
// name put in two groups would get the reason of the earlier one.
const allowed allowed_calls[] = {
    {"the block write of the write commands", {"fwrite"}, {}},
    {"a string copy, as written, as a compiler makes it of a copying loop, or as _FORTIFY_SOURCE or Windows' _s forms check it",
     {"strcpy",           "strncpy",        "stpcpy",          "stpncpy",         "strlcpy",         "memcpy",
      "memmove",          "mempcpy",        "strlen",          "strnlen",         "rawmemchr",       "__strcpy_chk",
      "__strncpy_chk",    "__stpcpy_chk",   "__stpncpy_chk",   "__strlcpy_chk",   "__memcpy_chk",    "__memmove_chk",
      "__mempcpy_chk",    "__aeabi_memcpy", "__aeabi_memcpy4", "__aeabi_memcpy8", "__aeabi_memmove", "__aeabi_memmove4",
      "__aeabi_memmove8", "strcpy_s",       "strncpy_s",       "memcpy_s",        "memmove_s",       "strnlen_s"},
     {}},
    {"what a compiler makes of a loop that fills or compares bytes",
     {"memset", "__memset_chk", "memcmp", "bcmp", "__aeabi_memset", "__aeabi_memset4", "__aeabi_memset8", "__aeabi_memclr",
      "__aeabi_memclr4", "__aeabi_memclr8"},
     {}},
    {"the end of a process whose buffer the stack protector or _FORTIFY_SOURCE found overrun",
     {"__stack_chk_fail", "__stack_chk_fail_local", "__chk_fail", "__fortify_fail"},
     {}},
    {"the storage of each thread's own, which the thread-storage check judges",
     {"__tls_get_addr", "___tls_get_addr", "__tls_get_addr_opt", "__tls_get_offset"},
     {}},
    {"a read of the processor's features, by which a decode path is chosen, which changes nothing",
     {"getauxval", "__getauxval", "IsProcessorFeaturePresent"},
     {}},
    {"the address of a standard stream, as Windows runtimes give stdout, which changes nothing (what is printed there, "
     "the silent check judges)",
     {"__acrt_iob_func", "__iob_func"},
     {}},
    {"a read of a clock, which changes nothing",
     {"clock_gettime", "__clock_gettime", "__clock_gettime64", "clock", "time", "__time64", "gettimeofday", "__gettimeofday64",
      "_time32", "_time64", "QueryPerformanceCounter", "QueryPerformanceFrequency", "GetTickCount", "GetTickCount64",
      "GetSystemTimeAsFileTime", "GetSystemTimePreciseAsFileTime"},
     {}},
    {"a sanitizer's instrumentation, in a build for one",
     {},
     {"__asan_", "__ubsan_", "__sanitizer_", "__tsan_", "__msan_", "__lsan_", "__hwasan_"}},
};

}  // namespace

const char *const calls_nothing_else = "a plug-in calls nothing but fwrite, a string copy and what its compiler calls of itself";
const char *const writes_in_the_write_commands_alone =
    "a plug-in writes to its stream in CMD_WRITE_PALETTE and CMD_WRITE_PICTURE alone";

// The answer points to a string literal and stays valid for the whole run. "strcpy_s" is found by
// name in the second group, "__asan_load8" by prefix in the last, and "printf" reaches the null at
// the end.
const char *why_allowed(std::string_view function) {
    for (const allowed &each : allowed_calls) {
        for (const char *name : each.functions) {
            // The string_view makes this a comparison of characters, not of pointers.
            if (function == name) {
                return each.reason;
            }
        }
        // An empty prefix in the table would match here for every function.
        for (const char *prefix : each.prefixes) {
            if (function.starts_with(prefix)) {
                return each.reason;
            }
        }
    }
    return nullptr;
}
