// SPDX-License-Identifier: MIT
// How the lines of a row of bitplanes make its pixels' values, and the line that says a value is
// beyond the colours there are.
#ifndef PLANE_PIXELS_H
#define PLANE_PIXELS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each pixel's value: bit k from plane k, the planes being the first `planes` lines of `lines`
// (1 to 32), the most significant bit of each line byte the leftmost of its eight pixels.
void pixel_values(const unsigned char *lines, std::size_t line_bytes, int planes, std::uint32_t width,
                  std::vector<std::uint32_t> &values);

// "pixel 3 of row 0 has colour index 9", as the messages about such a pixel begin.
std::string pixel_of_index(std::uint32_t x, std::uint32_t row, std::uint32_t index);

// "pixel 3 of row 0 has colour index 9; the palette holds 4 colours"
std::string beyond_palette(std::uint32_t x, std::uint32_t row, std::uint32_t index, std::size_t colours);

#endif
