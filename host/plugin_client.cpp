// SPDX-License-Identifier: MIT
#include "plugin_client.h"

#include <cstring>

namespace {

process_block command_block(std::int32_t command) {
    process_block block;
    std::memset(&block, 0, sizeof block);
    block.command = command;
    return block;
}

// A size query is answered when the result field changes. A plug-in may answer with the very
// value the field held, so a field left alone is told apart by asking again over another value.
std::optional<std::int32_t> answered_size(process_function plugin, const process_block &query,
                                          std::int32_t process_block::*result) {
    for (const std::int32_t preset : {INT32_MIN, INT32_MAX}) {
        process_block block = query;
        block.*result = preset;
        plugin(&block);
        if (block.*result != preset) {
            return block.*result;
        }
    }
    return std::nullopt;
}

}  // namespace

void set_geometry(process_block &block, const picture_geometry &geometry) {
    block.line_bytes = geometry.line_bytes;
    block.line_gap = geometry.line_gap;
    block.rows = geometry.rows;
    block.planes = geometry.planes;
}

std::string describe_plugin(process_function plugin) {
    process_block block = command_block(CMD_DESCRIBE);
    plugin(&block);
    return std::string(block.description, strnlen(block.description, sizeof block.description));
}

std::optional<std::int32_t> query_entry_size(process_function plugin) {
    return answered_size(plugin, command_block(CMD_ENTRY_SIZE), &process_block::entry_size);
}

std::optional<std::int32_t> query_picture_size(process_function plugin, const picture_geometry &geometry) {
    process_block query = command_block(CMD_PICTURE_SIZE);
    set_geometry(query, geometry);
    return answered_size(plugin, query, &process_block::picture_size);
}

bool write_palette(process_function plugin, const unsigned char *entries, std::int32_t count, FILE *output) {
    process_block block = command_block(CMD_WRITE_PALETTE);
    block.data = entries;
    block.entry_count = count;
    block.output = output;
    plugin(&block);
    return block.error == 0;
}

bool write_picture(process_function plugin, const picture_geometry &geometry, const unsigned char *source, FILE *output) {
    process_block block = command_block(CMD_WRITE_PICTURE);
    set_geometry(block, geometry);
    block.data = source;
    block.output = output;
    plugin(&block);
    return block.error == 0;
}
