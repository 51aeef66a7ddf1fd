// SPDX-License-Identifier: MIT
// FORM RGBN and RGB8: true colour as runs of one colour, row after row, a run crossing rows as
// it may. An RGBN run is a 16-bit word, 4 bits each of red, green and blue, a genlock bit and a
// 3-bit length; an RGB8 run 32 bits, 8 each and a 7-bit length. A length of 0 is followed by a
// byte that gives it, and where that is 0 too by a 16-bit word. The genlock bit makes the run
// transparent.
#include <algorithm>
#include <string>

#include "base/failure.h"
#include "iff/body_reader.h"
#include "iff/iff_picture.h"

namespace {

class rgbn_picture final : public iff_picture {
public:
    rgbn_picture(iff_reader &file, const bitmap_header &bmhd, bool eight_bits)
        : file_(file), eight_bits_(eight_bits), body_(file, false, bmhd.height) {
        width = bmhd.width;
        height = bmhd.height;
        line_bytes = std::size_t{width} * 4;
    }

    png_header header(const std::vector<unsigned char> &) override { return {width, height, png_pixels::rgba, {}, {}}; }

    void read_row(unsigned char *stored, std::uint32_t row) override {
        for (std::uint32_t x = 0; x < width; ++x) {
            while (left_ == 0) {
                if (!next_run(row)) {
                    std::fill(stored + 4 * std::size_t{x}, stored + line_bytes, 0);
                    return;
                }
            }
            std::copy_n(colour_, 4, stored + 4 * std::size_t{x});
            --left_;
        }
    }

    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t) override {
        std::copy_n(stored, line_bytes, pixels);
    }

private:
    // The next byte; 0 once the BODY has ended (which the file's reader is told).
    int byte(std::uint32_t row) {
        const int value = body_.next_byte();
        if (value < 0 && !ended_) {
            file_.body_ends_inside(row, height);
            ended_ = true;
        }
        return std::max(value, 0);
    }

    // Reads the next run; false where the BODY ends first.
    bool next_run(std::uint32_t row) {
        std::uint32_t length = 0;
        bool genlock = false;
        if (eight_bits_) {
            for (int c = 0; c < 3; ++c) {
                colour_[c] = static_cast<unsigned char>(byte(row));
            }
            const int last = byte(row);
            genlock = (last & 0x80) != 0;
            length = static_cast<std::uint32_t>(last & 0x7F);
        } else {
            const int high = byte(row);
            const int low = byte(row);
            colour_[0] = static_cast<unsigned char>((high >> 4) * 17);
            colour_[1] = static_cast<unsigned char>((high & 0x0F) * 17);
            colour_[2] = static_cast<unsigned char>((low >> 4) * 17);
            genlock = (low & 0x08) != 0;
            length = static_cast<std::uint32_t>(low & 0x07);
        }
        if (length == 0) {
            length = static_cast<std::uint32_t>(byte(row));
            if (length == 0) {
                length = static_cast<std::uint32_t>(byte(row)) << 8;
                length |= static_cast<std::uint32_t>(byte(row));
            }
        }
        colour_[3] = genlock ? 0 : 255;
        left_ = length;
        return !ended_;
    }

    iff_reader &file_;
    bool eight_bits_;
    body_reader body_;
    unsigned char colour_[4] = {0, 0, 0, 255};
    std::uint32_t left_ = 0;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<iff_picture> open_rgbn(iff_reader &file) {
    const bitmap_header bmhd = read_bitmap_header(file);
    const bool eight_bits = file.chunks().form_type == "RGB8";
    if (!file.chunks().has_body) {
        fail(file.name() + ": it has no BODY chunk");
    }
    if (bmhd.compression != 4) {
        fail(file.name() + ": its compression " + std::to_string(bmhd.compression) + " is not 4, the runs of " +
             file.chunks().form_type);
    }
    // A run of one record and at most 65535 pixels: a BODY too short for the picture is told at once.
    const std::uint64_t pixels = std::uint64_t{bmhd.width} * bmhd.height;
    require_body(file, (pixels + 65534) / 65535 * (eight_bits ? 4 : 2), false, bmhd.height);
    return std::make_unique<rgbn_picture>(file, bmhd, eight_bits);
}
