// SPDX-License-Identifier: MIT
// Animated GIF pictures, a frame at a time: each frame the same size, its own palette of up to
// 256 colours, its colour indices and how long it is shown; the animation repeats for ever.
// With giflib, or with the Windows Imaging Component on Windows (each platform's file).
#ifndef GIF_WRITER_H
#define GIF_WRITER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "system/output_file.h"

class gif_writer {
public:
    // `transparent_index`: the colour of every frame that is see-through, if any.
    gif_writer(output_file &output, std::uint32_t width, std::uint32_t height, std::optional<std::uint32_t> transparent_index);
    ~gif_writer();
    gif_writer(const gif_writer &) = delete;
    gif_writer &operator=(const gif_writer &) = delete;

    // A frame: `palette` triplets (1 to 256 colours), `indices` a byte a pixel, row after row,
    // shown for `centiseconds` (GIF's unit of time).
    void write_frame(const std::vector<unsigned char> &palette, const std::vector<unsigned char> &indices,
                     std::uint16_t centiseconds);
    void finish();

    struct encoder;  // the platform's

private:
    std::unique_ptr<encoder> encoder_;
};

#endif
