// The palette and picture jobs, with every input checked before a plug-in sees it, since the
// plug-ins check nothing themselves.
#ifndef PLUGIN_JOBS_H
#define PLUGIN_JOBS_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "plugin_client.h"
#include "plugins/plugin_catalog.h"

// What becomes of source bytes after what a job uses: a file that people name gets a warning line,
// or with --strict an error; the parts of a picture file that plughost reads itself get neither.
enum class leftover { ignored, warned, refused };

struct source_file {
    std::string name;  // as shown in messages
    std::vector<unsigned char> bytes;
    std::int64_t offset = 0;
    leftover after_use = leftover::ignored;
};

// Reads INPUT ("-" for standard input) and checks that `offset` lies within it.
source_file read_source(const std::string &path, std::int64_t offset, leftover after_use);

// The triplets of `count` entries (default: all whole entries after the offset, which must then
// be a whole number of them), decoded by the palette plug-in.
std::vector<unsigned char> decode_palette(const loaded &plugin, const source_file &source,
                                          std::optional<std::int64_t> count);

// Checks the geometry and that the source holds the picture, then has the picture plug-in write
// its lines to `output`.
void write_picture_lines(const loaded &plugin, const source_file &source, const picture_geometry &geometry,
                         FILE *output);

// The same, returning the lines.
std::vector<unsigned char> picture_lines(const loaded &plugin, const source_file &source,
                                         const picture_geometry &geometry);

#endif
