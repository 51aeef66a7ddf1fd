// SPDX-License-Identifier: MIT
// A picture's colour cycles as an animated GIF (render --cycle): the picture's colour indices
// kept whole, then a frame for each palette that the cycles give in time (colour_cycles.h), each
// shown until the next. For pictures of colour indices of at most 256 colours.
#ifndef CYCLE_ANIMATION_H
#define CYCLE_ANIMATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "encoders/png_writer.h"
#include "iff/colour_cycles.h"
#include "iff/iff_picture.h"
#include "iff/iff_reader.h"
#include "system/output_file.h"

class cycle_animation {
public:
    // Fails in one line, naming `name`, where the picture has no colour indices, no cycle that
    // moves anything, or more pixels or frames than the limits.
    cycle_animation(const png_header &header, const iff_picture &picture, const iff_chunks &chunks, const std::string &name);

    // The picture's rows from the top, a colour index a pixel; then write. A GIF of more than
    // `most_unasked_bytes` (render --cycle without --yes) fails, with its size, before any frame.
    void take_row(const unsigned char *row);
    void write(output_file &output, bool any_size) const;

    static constexpr std::uint64_t most_unasked_bytes = std::uint64_t{100} << 20;

private:
    std::string name_;
    png_header header_;
    bool half_brite_;
    std::vector<colour_cycle> cycles_;
    cycle_schedule schedule_;
    std::vector<unsigned char> indices_;
};

#endif
