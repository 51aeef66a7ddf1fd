// SPDX-License-Identifier: MIT
// An animation's frames as an animated GIF (render ANIM -o OUT.gif): each frame its colour
// indices and palette, shown until the next frame's time (its ANHD's, in 1/60 s) has passed; the
// last for its own. A looping ANIM ends with two frames that repeat its first two, so that its
// player goes on from the third: those are left out, since the GIF starts again from its first.
#ifndef FRAME_ANIMATION_H
#define FRAME_ANIMATION_H

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "encoders/gif_writer.h"
#include "encoders/png_writer.h"
#include "system/output_file.h"

class frame_animation {
public:
    // For frames of `first`'s size and transparent colour; fails in one line, naming `name`,
    // where they are not of colour indices or larger than the limits.
    frame_animation(output_file &output, const png_header &first, const std::string &name);

    // The next frame: its header (as the first's), its colour indices, and when it is shown.
    void add_frame(const png_header &header, std::vector<unsigned char> indices, std::uint32_t shown_after);
    // Writes the frames held back, and the GIF's end.
    void finish();

private:
    struct frame {
        std::vector<unsigned char> palette;
        std::vector<unsigned char> indices;
        std::uint32_t shown_after = 0;
        bool operator==(const frame &other) const { return palette == other.palette && indices == other.indices; }
    };
    void write(const frame &shown, std::uint32_t jiffies);

    std::string name_;
    std::uint64_t pixels_;
    std::optional<gif_writer> gif_;
    std::vector<frame> first_two_;
    std::deque<frame> held_;  // the last two, which may repeat the first two
    std::uint64_t frames_ = 0;
};

#endif
