// SPDX-License-Identifier: MIT
#include <dlfcn.h>

#include "looked_up.h"

allocate_function looked_up_malloc() { return reinterpret_cast<allocate_function>(dlsym(RTLD_DEFAULT, "malloc")); }

release_function looked_up_free() { return reinterpret_cast<release_function>(dlsym(RTLD_DEFAULT, "free")); }
