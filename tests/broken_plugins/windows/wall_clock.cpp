// SPDX-License-Identifier: MIT
// The C runtime's clock(), which on Windows runs with the wall's.
#include <ctime>

#include "wall_clock.h"

double wall_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
