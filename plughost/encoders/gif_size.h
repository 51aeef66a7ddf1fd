// SPDX-License-Identifier: MIT
// How many bytes gif_writer makes of an animation whose frames share their colour indices, told
// before it is written: GIF's LZW codes counted, not stored, with the frames' blocks around them.
#ifndef GIF_SIZE_H
#define GIF_SIZE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// `indices` a byte a pixel; each of `frames` frames has a palette of `colours` colours (1 to 256).
std::uint64_t gif_bytes(const std::vector<unsigned char> &indices, std::size_t colours, std::size_t frames);

#endif
