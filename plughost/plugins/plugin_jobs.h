// SPDX-License-Identifier: MIT
// The palette and picture jobs, with every input checked before a plug-in sees it, since the
// plug-ins check nothing themselves; each call is watched by the job's watch on the plug-in
// (system/plugin_watch.h), so that a crash or a hang ends the run with a line naming it.
#ifndef PLUGIN_JOBS_H
#define PLUGIN_JOBS_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <span>

#include "plugin_client.h"
#include "plugins/plugin_catalog.h"
#include "system/plugin_watch.h"

// What becomes of source bytes after what a job uses: a file that people name gets a warning line,
// or with --strict an error; the parts of a picture file that plughost reads itself get neither.
enum class leftover { ignored, warned, refused };

struct source_file {
    std::string name;                  // as shown in messages
    std::vector<unsigned char> bytes;  // the input from its start, as far as the job needs it
    std::int64_t offset = 0;
    leftover after_use = leftover::ignored;
    std::int64_t size = -1;  // all of the input; -1 where a stream has more than was read
};

// Source bytes that plughost holds already, all of them.
source_file memory_source(std::string name, std::vector<unsigned char> bytes);

// Reads INPUT ("-" for standard input) up to `most` bytes after `offset`, and checks that the
// offset lies within it.
source_file read_source(const std::string &path, std::int64_t offset, std::uint64_t most, leftover after_use);

// The entry size that the palette plug-in answers, which must be positive.
std::int32_t palette_entry_size(const loaded &plugin, const plugin_watch &watch);

// The bytes a picture of `geometry` spans, its gaps included; fails where they pass the largest
// picture, 2147483647 bytes.
std::int64_t picture_span(const picture_geometry &geometry);

// The triplets of `count` entries of `entry_size` bytes, as palette_entry_size answered it
// (default: all whole entries after the offset, which must then be a whole number of them),
// decoded by the palette plug-in.
std::vector<unsigned char> decode_palette(const loaded &plugin, std::int32_t entry_size, const source_file &source,
                                          std::optional<std::int64_t> count, const plugin_watch &watch);

// A picture file's colour map of red, green, blue triplets (any number of them) decoded by the
// plug-in of triplets, found in `directories`, at most 256 entries a call, each within `timeout`.
constexpr const char *colour_map_plugin_name = "colormap_triple24";
std::vector<unsigned char> decode_colour_map(const std::vector<std::string> &directories,
                                             const std::vector<unsigned char> &triplets, const std::string &name, double timeout);

// Checks the geometry and that `source` (called `source_name`) holds the picture from its start,
// then has the picture plug-in write its lines to `output`, which messages call `output_name`.
void write_lines(const loaded &plugin, std::span<const unsigned char> source, const std::string &source_name,
                 const picture_geometry &geometry, FILE *output, const std::string &output_name, const plugin_watch &watch);

// The same for a source file from its offset, whose bytes after the picture are told as its
// policy says.
void write_picture_lines(const loaded &plugin, const source_file &source, const picture_geometry &geometry, FILE *output,
                         const std::string &output_name, const plugin_watch &watch);

// The same, returning the lines.
std::vector<unsigned char> picture_lines(const loaded &plugin, const source_file &source, const picture_geometry &geometry,
                                         const plugin_watch &watch);

#endif
