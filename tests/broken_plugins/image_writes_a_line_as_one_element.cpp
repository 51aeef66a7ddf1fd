// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line as one element of line_bytes
// bytes, fwrite(line, line_bytes, 1, output), and takes a count other than 1 for short, so a line
// of no bytes also fails.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &call, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, length, 1, call.output) == 1;
    });
}
