// SPDX-License-Identifier: MIT
// The commands of the contract as calls, for hosts that hold a plug-in's entry point.
// Each helper fills a fresh record, so no result of an earlier call can be mistaken for one.
#ifndef PLUGIN_CLIENT_H
#define PLUGIN_CLIENT_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "process_block.h"

struct picture_geometry {
    std::int32_t line_bytes = 0;
    std::int32_t line_gap = 0;
    std::int32_t rows = 0;
    std::int32_t planes = 0;
};

// Puts the four geometry fields into a record.
void set_geometry(process_block &block, const picture_geometry &geometry);

// The description text, up to its zero byte or the end of the field.
std::string describe_plugin(process_function plugin);

// The entry size, or nothing when the plug-in leaves `entry_size` alone (it is no palette plug-in).
std::optional<std::int32_t> query_entry_size(process_function plugin);

// The source size, or nothing when the plug-in leaves `picture_size` alone (it is no picture plug-in).
std::optional<std::int32_t> query_picture_size(process_function plugin, const picture_geometry &geometry);

// The write commands; true when the plug-in reported no short write.
bool write_palette(process_function plugin, const unsigned char *entries, std::int32_t count, FILE *output);
bool write_picture(process_function plugin, const picture_geometry &geometry, const unsigned char *source, FILE *output);

#endif
