// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>

#include "describe.h"
#include "picture_span.h"
#include "process_block.h"

namespace {

constexpr char description[] = "Interleaved planar picture";

void write_picture(process_block &block) {
    // Beyond the caller's limits, judged by the geometry as the call begins, nothing is written.
    if (block.rows <= 0 || block.planes <= 0) {
        return;
    }
    // Such a geometry would step outside any source the size query could have described.
    if (block.line_bytes < 0 || block.line_gap < 0 ||
        picture_span(block.line_bytes, block.line_gap, block.rows, block.planes) > INT32_MAX) {
        block.error = 1;
        return;
    }
    if (block.output == nullptr || block.data == nullptr) {
        // Nothing to take the lines or nothing to read them from: only lines of no bytes come through whole.
        block.error = block.line_bytes > 0 ? 1 : 0;
        return;
    }
    // As the contract's algorithm reads the record: the loop tests take rows and planes anew on
    // every pass; each line takes line_bytes and output for its write, then line_gap to step on;
    // only data is read once.
    const unsigned char *line = block.data;
    for (std::int32_t row = 0; row < block.rows; ++row) {
        for (std::int32_t plane = 0; plane < block.planes; ++plane) {
            const std::int32_t line_bytes = block.line_bytes;
            if (line_bytes < 0) {
                block.error = 1;
                return;
            }
            const auto length = static_cast<std::size_t>(line_bytes);
            const std::size_t written = std::fwrite(line, 1, length, block.output);
            const std::int32_t line_gap = block.line_gap;
            if (written != length || line_gap < 0) {
                block.error = 1;
                return;
            }
            line += written + static_cast<std::size_t>(line_gap);
        }
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    if (block == nullptr) {
        return;
    }
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        describe(*block, description);
        break;
    case CMD_PICTURE_SIZE:
        block->picture_size = saturated_int32(picture_span(block->line_bytes, block->line_gap, block->rows, block->planes));
        break;
    case CMD_WRITE_PICTURE:
        write_picture(*block);
        break;
    default:
        break;
    }
}
