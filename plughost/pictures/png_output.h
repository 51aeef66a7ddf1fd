// PNG pictures: written with libpng, or with the Windows Imaging Component on Windows.
#ifndef PNG_OUTPUT_H
#define PNG_OUTPUT_H

#include <cstdint>
#include <optional>
#include <vector>

#include "system/output_file.h"

// Bytes of a picture: one byte a pixel (a palette index) or four (red, green, blue, alpha).
struct png_picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> palette;  // triplets; empty for red, green, blue, alpha pixels
    std::optional<std::uint32_t> transparent_index;  // an indexed picture's see-through colour
};

// Largest side that plughost writes; libpng's readers refuse larger ones by default.
constexpr std::uint32_t png_side_limit = 1000000;

void write_png(output_file &output, const png_picture &picture);

#endif
