// SPDX-License-Identifier: MIT
#include "iff/colour_defaults.h"

#include "iff/plane_pixels.h"

// Supplies the colours that a picture's map lacks and the words that tell of their use. Values are
// scaled in whole numbers with half the divisor added, so 1 of 3 gives 513 / 6 = 85; `most` must
// not be 0, which grey_ramp ensures even for a single level. The count that fill_registers returns
// is the `held` that default_register_used puts in its text.
unsigned char scaled(std::uint32_t value, std::uint32_t most) {
    return static_cast<unsigned char>((std::uint64_t{value} * 510 + most) / (2 * std::uint64_t{most}));
}

std::vector<unsigned char> grey_ramp(std::size_t levels) {
    std::vector<unsigned char> ramp;
    ramp.reserve(3 * levels);
    const auto most = static_cast<std::uint32_t>(levels > 1 ? levels - 1 : 1);
    for (std::uint32_t level = 0; level < levels; ++level) {
        ramp.insert(ramp.end(), 3, scaled(level, most));
    }
    return ramp;
}

std::size_t fill_registers(std::vector<unsigned char> &colours, std::size_t registers,
                           const std::vector<unsigned char> &defaults) {
    const std::size_t held = colours.size() / 3;
    if (held >= registers) {
        return registers;
    }
    // Drops a triplet cut short, so that the defaults join on at a register's start: 25 bytes hold
    // 8 colours and are cut to 24.
    colours.resize(3 * held);
    colours.insert(colours.end(), defaults.begin() + static_cast<std::ptrdiff_t>(3 * held),
                   defaults.begin() + static_cast<std::ptrdiff_t>(3 * registers));
    return held;
}

std::string default_register_used(std::uint32_t x, std::uint32_t row, std::uint32_t index, std::size_t held,
                                  std::size_t registers) {
    return pixel_of_index(x, row, index) + "; its colour map holds " + std::to_string(held) +
           (held == 1 ? " colour" : " colours") + ", and " +
           (registers - held == 1 ? "colour " + std::to_string(held) + " is"
                                  : "colours " + std::to_string(held) + " to " + std::to_string(registers - 1) + " are") +
           " those of a picture without one";
}
