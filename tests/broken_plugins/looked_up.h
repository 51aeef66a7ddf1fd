// SPDX-License-Identifier: MIT
// The C runtime's malloc and free as a plug-in finds them while it runs, by the platform's own
// look-up: a file for each platform in posix/ and windows/.
#ifndef LOOKED_UP_H
#define LOOKED_UP_H

#include <cstddef>

using allocate_function = void *(*)(std::size_t);
using release_function = void (*)(void *);

allocate_function looked_up_malloc();
release_function looked_up_free();

#endif
