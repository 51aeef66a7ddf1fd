// SPDX-License-Identifier: MIT
// The sources that the checks hand a plug-in, and what a correct plug-in makes of them.
#ifndef CHECK_SOURCES_H
#define CHECK_SOURCES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin_client.h"

// 2 rows of 3 planes of 4-byte lines, each followed by 2 gap bytes: 36 source bytes.
constexpr picture_geometry worked_example{4, 2, 2, 3};

// `count` entries of `entry_size` bytes: of a 2-byte format every word in turn (as many as
// there are), else bytes spread from `seed`.
std::vector<unsigned char> palette_source(std::size_t count, std::int32_t entry_size, std::uint32_t seed);

// The lines of a picture of `geometry` from `source`, back to back, without their gaps.
std::vector<unsigned char> lines_without_gaps(const unsigned char *source, const picture_geometry &geometry);

#endif
