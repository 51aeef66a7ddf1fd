// SPDX-License-Identifier: MIT
#include "iff/cycle_animation.h"

#include <iostream>

#include "base/failure.h"
#include "encoders/gif_size.h"
#include "encoders/gif_writer.h"

namespace {

// Kept whole in memory: 16 MiB of colour indices.
constexpr std::uint64_t most_cycled_pixels = std::uint64_t{1} << 24;
// The animation ends at the cycles' common period, or at these.
constexpr std::size_t most_frames = 1000;
// Ten minutes, or 60000 centiseconds, which still fits the 16 bits of a frame's time.
constexpr std::uint64_t most_microseconds = 600'000'000;
// Each frame is encoded whole: at most this many pixels in all.
constexpr std::uint64_t most_encoded_pixels = std::uint64_t{1} << 30;

constexpr std::size_t half_brite_registers = 32;

std::string seconds_of(std::uint64_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(microseconds) / 1e6);
    return text;
}

}  // namespace

// Refuses what cannot be animated before any row is taken. The order matters: the schedule needs
// at least one cycle, and the pixel limit comes before the product of frames and pixels.
cycle_animation::cycle_animation(const png_header &header, const iff_picture &picture, const iff_chunks &chunks,
                                 const std::string &name)
    : name_(name), header_(header), half_brite_(picture.half_brite), cycles_(active_cycles(chunks.cycles)) {
    if (!picture.line_palette_chunk.empty()) {
        fail(name + ": its palette changes from line to line (its " + picture.line_palette_chunk +
             "), which --cycle does not animate; render it without --cycle");
    }
    if (header.pixels != png_pixels::indexed) {
        fail(name +
             ": its picture is drawn in colours of its own, not of a palette of at most 256 colours (hold-and-modify, "
             "deep or direct colour, a mask plane); --cycle takes pictures of colour indices");
    }
    if (cycles_.empty()) {
        fail(name + ": its picture has no active colour cycle (CRNG, CCRT or DRNG) that moves any colour");
    }
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    if (pixels > most_cycled_pixels) {
        fail(name + ": a picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
             " pixels; --cycle keeps the picture whole, at most " + std::to_string(most_cycled_pixels) + " pixels");
    }
    schedule_ = schedule_cycles(cycles_, most_frames, most_microseconds);
    // At 1000 frames this lets through pictures of up to 1073741 pixels. The product cannot
    // overflow, as both factors are already limited.
    if (schedule_.frames.size() * pixels > most_encoded_pixels) {
        fail(name + ": its " + std::to_string(schedule_.frames.size()) + " frames of " + std::to_string(pixels) +
             " pixels are more than --cycle encodes, " + std::to_string(most_encoded_pixels) + " pixels in all");
    }
    // A period of 0 means that the common period passes the time limit; with any other value it
    // was the frame limit that ended the animation early, so the true period can be told.
    if (schedule_.cut) {
        std::cerr << "plughost: " << name << ": its colour cycles come round together "
                  << (schedule_.period_microseconds == 0 ? "after more than " + seconds_of(most_microseconds) + " s"
                                                         : "after " + seconds_of(schedule_.period_microseconds) + " s")
                  << "; the animation holds the first " << schedule_.frames.size() << " frames\n";
    }
    indices_.reserve(static_cast<std::size_t>(pixels));
}

// The row must hold as many indices as the picture is wide. Rows are joined without gaps, so they
// have to come from the top, and all of them before write.
void cycle_animation::take_row(const unsigned char *row) { indices_.insert(indices_.end(), row, row + header_.width); }

void cycle_animation::write(output_file &output, bool any_size) const {
    // The size is worked out from the indices, the number of colours and the number of frames, so
    // a refusal comes before the writer is set up.
    if (const std::uint64_t bytes = gif_bytes(indices_, header_.palette.size() / 3, schedule_.frames.size());
        !any_size && bytes > most_unasked_bytes) {
        fail(name_ + ": its animation of " + std::to_string(schedule_.frames.size()) + " frames of " +
             std::to_string(header_.width) + " x " + std::to_string(header_.height) + " pixels would be a GIF of " +
             std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB, more than --cycle writes unasked (" +
             std::to_string(most_unasked_bytes >> 20) + " MiB); --yes writes it");
    }
    gif_writer gif(output, header_.width, header_.height, header_.transparent_index);
    for (const cycle_frame &frame : schedule_.frames) {
        // Each palette is computed from the picture's own one and the frame's time, not from the
        // frame before, while the indices stay the same throughout.
        std::vector<unsigned char> palette = cycled_palette(header_.palette, cycles_, frame.microseconds);
        // Registers 32 to 63 are halves of 0 to 31, so they must follow once the cycles have moved
        // the lower ones: a 255 in register 3 gives 127 in register 35. This replaces whatever a
        // cycle put in the upper half. The size test asks for 192 bytes, which is 64 colours, so a
        // shorter palette is left as it is.
        if (half_brite_ && palette.size() >= 6 * half_brite_registers) {
            for (std::size_t k = 0; k < 3 * half_brite_registers; ++k) {
                palette[3 * half_brite_registers + k] = static_cast<unsigned char>(palette[k] >> 1);
            }
        }
        gif.write_frame(palette, indices_, frame.centiseconds);
    }
    gif.finish();
}
