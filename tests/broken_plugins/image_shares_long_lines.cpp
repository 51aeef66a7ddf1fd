// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, a line of 1 KiB or
// more from a static buffer that it copies the line into first (a copy aligned for speed, say), so
// that calls with long lines on two threads at once mix their lines.
#include <cstdio>
#include <cstring>

#include "picture_lines.h"

namespace {

constexpr std::size_t copied_from = 1024;
alignas(64) unsigned char long_line[1 << 20];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        if (length >= copied_from && length <= sizeof long_line) {
            std::memcpy(long_line, line, length);
            line = long_line;
        }
        return std::fwrite(line, 1, length, written.output) == length;
    });
}
