// SPDX-License-Identifier: MIT
// The most pixels that render makes a picture of; and that limit as messages say it.
#ifndef PICTURE_LIMITS_H
#define PICTURE_LIMITS_H

#include <cstdint>

constexpr std::uint64_t most_pixels = std::uint64_t{1} << 28;
constexpr const char *most_pixels_text = "268435456 (16384 x 16384)";

#endif
