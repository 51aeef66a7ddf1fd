// SPDX-License-Identifier: MIT
#include "iff/frame_animation.h"

#include <algorithm>

#include "base/failure.h"

namespace {

// Each frame is kept whole (four of them at once): at most 16 MiB of colour indices a frame,
// and 1 GiB of them encoded in all.
constexpr std::uint64_t most_frame_pixels = std::uint64_t{1} << 24;
// Compared with frames times pixels: frames of 1024 x 1024 may number 1024.
constexpr std::uint64_t most_gif_pixels = std::uint64_t{1} << 30;
// A GIF viewer shows a frame of less than 2/100 s for 1/10 s.
constexpr std::uint32_t least_centiseconds = 2;

}  // namespace

frame_animation::frame_animation(output_file &output, const png_header &first, const std::string &name)
    : name_(name), pixels_(std::uint64_t{first.width} * first.height) {
    if (first.pixels != png_pixels::indexed) {
        fail(name +
             ": its frames are drawn in colours of their own, not of a palette of at most 256 colours "
             "(hold-and-modify, deep colour, a mask plane), which a GIF cannot hold; render a frame as a PNG "
             "with --index N");
    }
    if (pixels_ > most_frame_pixels) {
        fail(name + ": its frames of " + std::to_string(pixels_) + " pixels are more than a GIF of plughost's holds, " +
             std::to_string(most_frame_pixels));
    }
    // Opened only once the checks have passed, so a refused animation starts no GIF.
    gif_.emplace(output, first.width, first.height, first.transparent_index);
}

void frame_animation::write(const frame &shown, std::uint32_t jiffies) {
    // Rounded to the nearest 1/100 s: 5 jiffies give 530 / 60 = 8. None give 0, which
    // write_frame() gets as 2; the upper bound is what 16 bits hold.
    const std::uint64_t centiseconds = (std::uint64_t{jiffies} * 100 + 30) / 60;
    gif_->write_frame(shown.palette, shown.indices,
                      static_cast<std::uint16_t>(std::clamp<std::uint64_t>(centiseconds, least_centiseconds, 65535)));
}

void frame_animation::add_frame(const png_header &header, std::vector<unsigned char> indices, std::uint32_t shown_after) {
    // Checked before the frame is counted, so the message numbers frames from 0.
    if (header.pixels != png_pixels::indexed) {
        fail(name_ + ": its frame " + std::to_string(frames_) +
             " is drawn in colours of its own, not of a palette of at most 256 colours, which a GIF cannot hold");
    }
    if (++frames_ * pixels_ > most_gif_pixels) {
        fail(name_ + ": its frames of " + std::to_string(pixels_) + " pixels are more than a GIF of plughost's encodes, " +
             std::to_string(most_gif_pixels) + " pixels in all; render frames as PNGs with --index N");
    }
    frame next{header.palette, std::move(indices), shown_after};
    // Copied, not moved, because the frame itself goes on to be held and written.
    if (first_two_.size() < 2) {
        first_two_.push_back(next);
    }
    // A frame is written only when the second one after it arrives, so the last two are still
    // unwritten at finish(). Its duration is the time stored with its successor.
    if (held_.size() == 2) {
        write(held_.front(), held_[1].shown_after);
        held_.pop_front();
    }
    held_.push_back(std::move(next));
}

void frame_animation::finish() {
    // With fewer than four frames the held ones would be among the first two themselves. Of frames
    // A B C A B, the last two are dropped and A B C loops. The count also guards the indexing, and
    // the comparison ignores times.
    const bool loops = frames_ >= 4 && held_[0] == first_two_[0] && held_[1] == first_two_[1];
    if (!loops) {
        for (std::size_t k = 0; k < held_.size(); ++k) {
            write(held_[k], k + 1 < held_.size() ? held_[k + 1].shown_after : held_[k].shown_after);
        }
    }
    gif_->finish();
}
