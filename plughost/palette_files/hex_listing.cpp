// SPDX-License-Identifier: MIT
// A line a colour, for people: its index and its red, green, blue in hexadecimal.
#include <cstdio>

#include "palette_files/palette_files.h"

void write_hex_listing(output_file &output, const palette_contents &palette) {
    const std::vector<unsigned char> &triplets = palette.triplets;
    for (std::size_t i = 0; i < triplets.size() / 3; ++i) {
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%3zu  %02x %02x %02x\n", i, triplets[3 * i], triplets[3 * i + 1],
                                         triplets[3 * i + 2]);
        output.write(line, static_cast<std::size_t>(length));
    }
}
