// SPDX-License-Identifier: MIT
// The files that `palette` writes: each format's writer in a file of its own, named by the table
// in palette_files.cpp. The ending of an output's name that picks a format is in
// cli/output_format.cpp, beside those of the other commands.
#ifndef PALETTE_FILES_H
#define PALETTE_FILES_H

#include <string>
#include <vector>

#include "system/output_file.h"

struct palette_contents {
    const std::vector<unsigned char> &triplets;  // red, green, blue of each colour
    std::string title;                           // where the colours came from, for formats that keep a name
    std::string source_name;                     // the input as errors name it
};

struct palette_file_format {
    const char *name;  // as --format names it
    output_kind kind;
    void (*write)(output_file &output, const palette_contents &palette);
};

// Every format, the default first.
const std::vector<palette_file_format> &palette_file_formats();

void write_raw_triplets(output_file &output, const palette_contents &palette);
void write_hex_listing(output_file &output, const palette_contents &palette);
void write_gimp_palette(output_file &output, const palette_contents &palette);
void write_jasc_palette(output_file &output, const palette_contents &palette);
void write_colour_table(output_file &output, const palette_contents &palette);
void write_png_swatch(output_file &output, const palette_contents &palette);

#endif
