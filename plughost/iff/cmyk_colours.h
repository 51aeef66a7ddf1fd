// SPDX-License-Identifier: MIT
// Colours of cyan, magenta, yellow and black ink, as netpbm's ilbmtoppm converts them: each of
// red, green and blue is 255 - (C x (255 - K) / 255 + K) of its ink C and the black K, in whole
// numbers.
#ifndef CMYK_COLOURS_H
#define CMYK_COLOURS_H

#include <algorithm>

inline unsigned char light_of_ink(unsigned ink, unsigned black) {
    return static_cast<unsigned char>(255 - std::min(ink * (255 - black) / 255 + black, 255u));
}

#endif
