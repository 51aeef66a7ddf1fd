// SPDX-License-Identifier: MIT
// Seconds on a clock that runs with the wall's, for the slow plug-in; a file for each platform in
// posix/ and windows/.
#ifndef WALL_CLOCK_H
#define WALL_CLOCK_H

double wall_seconds();

#endif
