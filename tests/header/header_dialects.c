/* SPDX-License-Identifier: MIT */
/* Includes the contract header and checks every offset again from numbers of its own; compiled
   as C89 to C17 and C++98 to C++20, with GCC, Clang and Clang as Visual C++ 6.0 to 2022, 32- and
   64-bit (tests/check_header_dialects.sh). */
#include "process_block.h"

#define OFFSET_IS(field, at32, at64) \
    typedef char offset_of_##field[offsetof(process_block, field) == (sizeof(void *) == 4 ? (at32) : (at64)) ? 1 : -1]

OFFSET_IS(command, 0, 0);
OFFSET_IS(data, 4, 8);
OFFSET_IS(host_private1, 8, 16);
OFFSET_IS(description, 11, 19);
OFFSET_IS(output, 272, 280);
OFFSET_IS(line_bytes, 276, 288);
OFFSET_IS(host_private2, 280, 292);
OFFSET_IS(rows, 284, 296);
OFFSET_IS(planes, 288, 300);
OFFSET_IS(picture_size, 292, 304);
OFFSET_IS(entry_size, 296, 308);
OFFSET_IS(entry_count, 300, 312);
OFFSET_IS(line_gap, 304, 316);
OFFSET_IS(error, 308, 320);
typedef char size_of_the_record[sizeof(process_block) == (sizeof(void *) == 4 ? 312 : 328) ? 1 : -1];
typedef char an_int32_has_4_bytes[sizeof(process_int32) == 4 ? 1 : -1];

/* A host's use of it, as the header shows it. */
int ask_entry_size(process_function process) {
    process_block block;
    block.command = CMD_ENTRY_SIZE;
    block.entry_size = 0;
    process(&block);
    return (int)block.entry_size;
}
