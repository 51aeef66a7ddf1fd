// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but from a static
// buffer that it copies the line into first (each line that fits it), so that calls on two
// threads at once mix their lines.
#include <cstdio>
#include <cstring>

#include "picture_lines.h"

namespace {

unsigned char line_copy[1 << 20];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        if (length <= sizeof line_copy) {
            std::memcpy(line_copy, line, length);
            line = line_copy;
        }
        return std::fwrite(line, 1, length, written.output) == length;
    });
}
