// SPDX-License-Identifier: MIT
// The JASC palette of Paint Shop Pro, which Aseprite and GIMP read too: a DOS text
// file, lines ending in CR LF, "JASC-PAL", the version "0100", the count, then a line of decimal
// red, green and blue a colour.
#include <cstdio>
#include <string>

#include "palette_files/palette_files.h"

void write_jasc_palette(output_file &output, const palette_contents &palette) {
    const std::vector<unsigned char> &triplets = palette.triplets;
    const std::string header = "JASC-PAL\r\n0100\r\n" + std::to_string(triplets.size() / 3) + "\r\n";
    output.write(header.data(), header.size());
    for (std::size_t i = 0; i < triplets.size() / 3; ++i) {
        char line[24];
        const int length =
            std::snprintf(line, sizeof line, "%u %u %u\r\n", triplets[3 * i], triplets[3 * i + 1], triplets[3 * i + 2]);
        output.write(line, static_cast<std::size_t>(length));
    }
}
