// SPDX-License-Identifier: MIT
// The watched functions whose calls can go on where the watch's handler returns: each has a
// stand-in of the function's own type, which tells the handler and then calls the function.
// Windows DLLs' start-up code calls some of them where a thread ends, outside the calls that a
// watch judges. Each platform has its own file; a function without one never goes on.
#ifndef IMPORT_PASS_THROUGH_H
#define IMPORT_PASS_THROUGH_H

#include <span>

struct pass_through {
    const char *function;
    void *stand_in;
    void **original;  // where the watch keeps what the slot held, which the stand-in calls
};

std::span<const pass_through> pass_throughs();

// Tells the watch's handler of a call of `function` (import_watch.cpp).
void tell_watched_call(const char *function);

#endif
