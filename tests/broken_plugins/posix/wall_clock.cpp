// SPDX-License-Identifier: MIT
// The monotonic clock: clock() would count the processor's time.
#include <ctime>

#include "wall_clock.h"

double wall_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
