// SPDX-License-Identifier: MIT
// The description command, the same in every plug-in.
#ifndef DESCRIBE_H
#define DESCRIBE_H

#include <cstring>

#include "process_block.h"

template <std::size_t Length>
inline void describe(process_block &block, const char (&text)[Length]) {
    static_assert(Length <= PROCESS_DESCRIPTION_LIMIT, "description text is longer than a host is promised");
    // Copies the terminating zero too; the bytes behind it keep what the host left there.
    std::memcpy(block.description, text, Length);
}

#endif
