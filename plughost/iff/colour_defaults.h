// SPDX-License-Identifier: MIT
// Colour maps shorter than the registers a picture uses. The ILBM description: "use defaults if
// the color map is absent or has fewer color registers than you need". The defaults are those of
// a picture without a colour map, so that a short map and none agree on every register the file
// does not give. Files often hold only the colours their pixels use: a pixel of a register beyond
// the map is what a warning tells.
#ifndef COLOUR_DEFAULTS_H
#define COLOUR_DEFAULTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// `value` of 0 to `most` as 0 to 255, rounded.
unsigned char scaled(std::uint32_t value, std::uint32_t most);

// A grey ramp of `levels` colours from black to white, each level scaled.
std::vector<unsigned char> grey_ramp(std::size_t levels);

// Fills `colours` up to `registers` triplets from `defaults` (which holds at least that many);
// returns how many the map held, at most `registers`.
std::size_t fill_registers(std::vector<unsigned char> &colours, std::size_t registers,
                           const std::vector<unsigned char> &defaults);

// "pixel 3 of row 0 has colour index 9; its colour map holds 8 colours, and colours 8 to 15 are
// those of a picture without one"
std::string default_register_used(std::uint32_t x, std::uint32_t row, std::uint32_t index, std::size_t held,
                                  std::size_t registers);

#endif
