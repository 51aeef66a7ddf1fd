// SPDX-License-Identifier: MIT
// PNG pictures written a row at a time, so that a picture of any size takes the memory of a few
// rows: with libpng, or with the Windows Imaging Component on Windows (each platform's file).
#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "system/output_file.h"

// How a row holds its pixels: a palette index, or red, green, blue, or those and alpha.
enum class png_pixels { indexed = 1, rgb = 3, rgba = 4 };

struct pixel_shape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool known() const { return width != 0 && height != 0; }
};

struct png_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    png_pixels pixels = png_pixels::rgba;
    std::vector<unsigned char> palette;              // triplets, for indexed pixels
    std::optional<std::uint32_t> transparent_index;  // an indexed picture's see-through colour
    // Bits a sample: 8, or 16 for red, green, blue (alpha) of two bytes each, the high one first.
    int bit_depth = 8;
    // The shape of a pixel, width to height, for the pHYs chunk; 0 to 0 where it is not known.
    // With libpng the chunk gives the ratio alone (its unit unknown); the Windows Imaging
    // Component writes resolutions alone, so there it is some 72 dots an inch across.
    pixel_shape shape = {};
};

inline std::size_t png_row_bytes(const png_header &header) {
    return std::size_t{header.width} * static_cast<std::size_t>(header.pixels) * static_cast<std::size_t>(header.bit_depth / 8);
}

// How hard the encoder works for a smaller file. Each row goes through the "up" filter (the row
// above subtracted), which costs little and suits pictures whose rows resemble each other, then
// zlib at a low level (fast: 1; standard: 4 for palette indices, 5 for colours); best tries every
// filter on every row and zlib's highest level. On Windows the imaging component chooses its own
// zlib level.
enum class png_compression { fast, standard, best };

// Largest side that plughost writes; libpng's readers refuse larger ones by default.
constexpr std::uint32_t png_side_limit = 1000000;

class png_writer {
public:
    png_writer(output_file &output, const png_header &header, png_compression compression = png_compression::standard);
    ~png_writer();
    png_writer(const png_writer &) = delete;
    png_writer &operator=(const png_writer &) = delete;

    // The rows from the top, png_row_bytes each; then finish.
    void write_row(const unsigned char *row);
    void finish();

    struct encoder;  // the platform's

private:
    std::unique_ptr<encoder> encoder_;
};

#endif
