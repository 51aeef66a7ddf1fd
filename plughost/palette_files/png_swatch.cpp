// SPDX-License-Identifier: MIT
#include <algorithm>

#include "base/failure.h"
#include "encoders/png_writer.h"
#include "palette_files/palette_files.h"

namespace {

constexpr std::uint32_t swatch_side = 16;
constexpr std::size_t swatches_a_row = 16;

}  // namespace

// One square of each colour, 16 a row; the cells after the last colour are transparent.
void write_png_swatch(output_file &output, const palette_contents &palette) {
    const std::vector<unsigned char> &triplets = palette.triplets;
    const std::size_t colours = triplets.size() / 3;
    if (colours == 0) {
        fail(palette.source_name + ": a palette of 0 colours has no swatch to draw");
    }
    const std::size_t columns = colours < swatches_a_row ? colours : swatches_a_row;
    const png_header header{static_cast<std::uint32_t>(columns) * swatch_side,
                            static_cast<std::uint32_t>((colours + swatches_a_row - 1) / swatches_a_row) * swatch_side,
                            png_pixels::rgba,
                            {},
                            {}};
    png_writer png(output, header);
    std::vector<unsigned char> row(png_row_bytes(header));
    for (std::uint32_t y = 0; y < header.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const std::size_t colour = y / swatch_side * swatches_a_row + x / swatch_side;
            if (colour < colours) {
                std::copy_n(&triplets[3 * colour], 3, &row[4 * std::size_t{x}]);
                row[4 * std::size_t{x} + 3] = 255;
            }
        }
        png.write_row(row.data());
    }
    png.finish();
}
