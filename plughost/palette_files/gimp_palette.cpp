// SPDX-License-Identifier: MIT
// The GIMP's palette: a text file of its name, a column count, and a line a colour.
#include <cstdio>

#include "palette_files/palette_files.h"

namespace {

// Text as one line of valid UTF-8, as the GIMP palette's header wants it: control characters
// become spaces, and a byte that is no part of a UTF-8 sequence is read as Latin-1.
std::string one_line_utf8(const std::string &text) {
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 0;
            }
        }
        if (length > 1 && byte >= 0xC2) {
            line.append(text, i, length);
            i += length;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            line += ' ';
        } else if (byte < 0x80) {
            line += static_cast<char>(byte);
        } else {
            line += static_cast<char>(0xC0 | byte >> 6);
            line += static_cast<char>(0x80 | (byte & 0x3F));
        }
        ++i;
    }
    return line;
}

}  // namespace

void write_gimp_palette(output_file &output, const palette_contents &palette) {
    const std::vector<unsigned char> &triplets = palette.triplets;
    const std::string header = "GIMP Palette\nName: " + one_line_utf8(palette.title) + "\nColumns: 16\n#\n";
    output.write(header.data(), header.size());
    for (std::size_t i = 0; i < triplets.size() / 3; ++i) {
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", triplets[3 * i], triplets[3 * i + 1],
                                         triplets[3 * i + 2], i);
        output.write(line, static_cast<std::size_t>(length));
    }
}
