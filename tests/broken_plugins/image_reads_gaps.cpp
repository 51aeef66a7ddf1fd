// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but reads the first
// byte of the gap behind it, as a look-ahead would.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        const bool whole = std::fwrite(line, 1, length, written.output) == length;
        if (written.line_gap > 0) {
            const volatile unsigned char gap = line[length];
            static_cast<void>(gap);
        }
        return whole;
    });
}
