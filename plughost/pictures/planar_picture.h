// A picture in planes as render hands it to the plug-ins: its lines row by row, the colour planes
// first in each row, and where its colours come from. Each input format's reader makes one.
#ifndef PLANAR_PICTURE_H
#define PLANAR_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The most pixels that render makes a picture of, so that no header can have it allocate more
// than a few hundred MiB; and that limit as messages say it.
constexpr std::uint64_t most_pixels = std::uint64_t{1} << 28;
constexpr const char *most_pixels_text = "268435456 (16384 x 16384)";

struct planar_picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t line_bytes = 0;    // one line: width pixels, most significant bit leftmost
    int colour_planes = 0;         // plane k gives bit k of a pixel's colour index, 1 to 8
    int lines_per_row = 0;         // the colour planes and any lines after them (a mask)
    std::vector<unsigned char> lines;  // height * lines_per_row lines of line_bytes, no gaps
    std::vector<unsigned char> colour_map;  // red, green, blue triplets; empty: a grey ramp
    std::optional<std::uint32_t> transparent_colour;
};

#endif
