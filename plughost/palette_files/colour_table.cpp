// SPDX-License-Identifier: MIT
// Photoshop's colour table (.act), which Photoshop and GIMP read: 256
// triplets, those after the last colour black, then the count of colours and the index of the
// transparent one (none: FFFF), two bytes each, the high one first.
#include <algorithm>
#include <array>
#include <string>

#include "base/failure.h"
#include "palette_files/palette_files.h"

namespace {

constexpr std::size_t table_colours = 256;

}  // namespace

void write_colour_table(output_file &output, const palette_contents &palette) {
    const std::size_t colours = palette.triplets.size() / 3;
    if (colours > table_colours) {
        fail(palette.source_name + ": a palette of " + std::to_string(colours) +
             " colours; a colour table (.act) holds at most " + std::to_string(table_colours));
    }
    std::array<unsigned char, 3 * table_colours + 4> table{};
    std::copy_n(palette.triplets.begin(), 3 * colours, table.begin());
    table[3 * table_colours] = static_cast<unsigned char>(colours >> 8);
    table[3 * table_colours + 1] = static_cast<unsigned char>(colours & 0xFF);
    table[3 * table_colours + 2] = 0xFF;
    table[3 * table_colours + 3] = 0xFF;
    output.write(table.data(), table.size());
}
