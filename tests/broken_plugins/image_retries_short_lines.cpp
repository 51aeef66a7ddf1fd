// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: where a line's write falls short it writes the
// rest of the line again, as long as each try gets some of it through.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &picture, const unsigned char *line, std::size_t length) {
        std::size_t done = std::fwrite(line, 1, length, picture.output);
        for (std::size_t more = done; done < length && more > 0; done += more) {
            more = std::fwrite(line + done, 1, length - done, picture.output);
        }
        return done == length;
    });
}
