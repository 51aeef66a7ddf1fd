// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it takes the number of planes of a write from the
// last size query that asked of 1 to 8 planes (a picture's bitplanes), as if a host always asked
// the size of the picture it writes next. Alone each command answers as it should.
#include <cstdint>
#include <cstdio>

#include "picture_lines.h"

namespace {

std::int32_t asked_planes = 0;

bool write_line(const process_block &picture, const unsigned char *line, std::size_t length) {
    return std::fwrite(line, 1, length, picture.output) == length;
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_PICTURE_SIZE && block->planes >= 1 && block->planes <= 8) {
        asked_planes = block->planes;
    }
    if (block->command == CMD_WRITE_PICTURE && asked_planes != 0) {
        process_block picture{};
        picture.command = block->command;
        picture.data = block->data;
        picture.line_bytes = block->line_bytes;
        picture.line_gap = block->line_gap;
        picture.rows = block->rows;
        picture.planes = asked_planes;
        picture.output = block->output;
        serve_picture(&picture, write_line);
        block->error = picture.error;
        return;
    }
    serve_picture(block, write_line);
}
