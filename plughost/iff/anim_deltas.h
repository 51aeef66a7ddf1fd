// SPDX-License-Identifier: MIT
// The deltas of FORM ANIM (a DLTA chunk) that change a frame's planes into the next one's, the
// planes held as the rows of a stored ILBM BODY: each row's line of each plane, then its mask
// plane's line where it has one. Each plane is changed a column at a time, top to bottom, the
// columns from left to right, by runs of the column's changes: skip rows, copy values down, or
// repeat one value down.
//   5: bytes; 16 offsets of each plane's changes; XOR instead of a store where the ANHD's bit 1
//      says so.
//   7: words (the ANHD's bit 0 clear) or longs; 8 offsets of each plane's changes and 8 of its
//      values, which come from that list of their own.
//   8: words or longs; 16 offsets of each plane's changes, its values among them, every count in
//      the values' size.
// A column of longs that a line of a whole number of words ends inside is one of words.
#ifndef ANIM_DELTAS_H
#define ANIM_DELTAS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct frame_planes {
    std::vector<unsigned char> rows;  // height rows of `lines` lines of line_bytes bytes
    std::size_t line_bytes = 0;
    int planes = 0;
    int lines = 0;  // the planes, and a mask plane
    std::uint32_t height = 0;
};

// Whether plughost reads deltas of ANIM operation `operation`.
bool known_delta(int operation);

// Changes `frame` by the DLTA `delta` of `operation` with the ANHD's `bits`; fails in one line,
// naming `what` ("picture.anim: its frame 3"), where the changes run past the chunk's end.
void apply_delta(frame_planes &frame, int operation, std::uint32_t bits, const std::vector<unsigned char> &delta,
                 const std::string &what);

#endif
