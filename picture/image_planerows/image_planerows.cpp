#include <cstdint>
#include <cstdio>

#include "describe.h"
#include "picture_span.h"
#include "process_block.h"

namespace {

constexpr char description[] = "Interleaved planar picture";

void write_picture(process_block &block) {
    const std::int32_t rows = block.rows;
    const std::int32_t planes = block.planes;
    const std::int32_t line_bytes = block.line_bytes;
    const std::int32_t line_gap = block.line_gap;
    if (rows <= 0 || planes <= 0) {
        return;
    }
    // Such a geometry would step outside any source the size query could have described.
    if (line_bytes < 0 || line_gap < 0 || picture_span(line_bytes, line_gap, rows, planes) > INT32_MAX) {
        block.error = 1;
        return;
    }
    FILE *const output = block.output;
    if (output == nullptr || block.data == nullptr) {
        // Nothing to take the lines or nothing to read them from: only lines of no bytes come through whole.
        block.error = line_bytes > 0 ? 1 : 0;
        return;
    }
    const auto length = static_cast<std::size_t>(line_bytes);
    const std::size_t period = length + static_cast<std::size_t>(line_gap);
    const unsigned char *line = block.data;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t plane = 0; plane < planes; ++plane, line += period) {
            if (std::fwrite(line, 1, length, output) != length) {
                block.error = 1;
                return;
            }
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
