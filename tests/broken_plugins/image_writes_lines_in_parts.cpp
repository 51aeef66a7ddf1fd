// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but a line longer
// than 64 KiB goes in parts of that size, each a block write of its own.
#include <algorithm>
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        constexpr std::size_t part = 65536;
        std::size_t done = 0;
        do {
            const std::size_t now = std::min(part, length - done);
            if (std::fwrite(line + done, 1, now, written.output) != now) {
                return false;
            }
            done += now;
        } while (done < length);
        return true;
    });
}
