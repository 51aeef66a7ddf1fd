// SPDX-License-Identifier: MIT
// FORM PBM: the chunky pictures of PC paint programs, a byte a pixel (an index into the CMAP, or
// a grey level where it has none), rows padded to an even length, stored or packed with
// ByteRun1 a row at a time. A transparent colour makes its pixels transparent.
#include <algorithm>
#include <optional>
#include <string>

#include "base/failure.h"
#include "iff/body_reader.h"
#include "iff/colour_defaults.h"
#include "iff/iff_picture.h"

namespace {

class pbm_picture final : public iff_picture {
public:
    pbm_picture(iff_reader &file, const bitmap_header &bmhd) : body_(file, bmhd.compression == 1, bmhd.height) {
        width = bmhd.width;
        height = bmhd.height;
        line_bytes = (std::size_t{width} + 1) / 2 * 2;
        if (bmhd.masking == 2) {
            transparent_ = bmhd.transparent_colour;
        }
        if (file.chunks().cmap) {
            const auto &cmap = *file.chunks().cmap;
            // A byte a pixel reaches 256 colours at most.
            colour_map.assign(cmap.begin(),
                              cmap.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(cmap.size(), 3 * 256)));
        }
    }

    png_header header(const std::vector<unsigned char> &colours) override {
        png_header png{width, height, png_pixels::indexed, colours, transparent_};
        // A byte a pixel may use all 256 registers; those the map leaves out are the grey levels
        // of a picture without one.
        const std::size_t held = fill_registers(png.palette, registers, grey_ramp(registers));
        held_ = colours.empty() ? registers : held;
        return png;
    }

    void read_row(unsigned char *stored, std::uint32_t row) override { body_.line(stored, line_bytes, row); }

    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t row) override {
        for (std::uint32_t x = 0; x < width && !default_told_; ++x) {
            if (stored[x] >= held_ && stored[x] != transparent_) {
                default_told_ = true;
                defects.push_back(default_register_used(x, row, stored[x], held_, registers));
            }
        }
        std::copy_n(stored, width, pixels);
    }

private:
    body_reader body_;
    static constexpr std::size_t registers = 256;
    std::optional<std::uint32_t> transparent_;
    std::size_t held_ = registers;  // how many of the registers the colour map gives
    bool default_told_ = false;
};

}  // namespace

std::unique_ptr<iff_picture> open_pbm(iff_reader &file) {
    if (!file.chunks().has_body) {
        fail(file.name() + ": it has no BODY chunk" +
             (file.chunks().cmap ? std::string(", only a colour map, which plughost palette FILE.iff writes") : ""));
    }
    const bitmap_header bmhd = read_bitmap_header(file);
    if (bmhd.planes != 8) {
        fail(file.name() + ": a PBM picture of " + std::to_string(bmhd.planes) + " planes; plughost renders those of 8");
    }
    if (bmhd.compression > 1) {
        fail(file.name() + ": its compression " + std::to_string(bmhd.compression) + " is neither 0 (none) nor 1 (ByteRun1)");
    }
    if (bmhd.masking == 1) {
        fail(file.name() + ": a PBM picture with a mask plane, which plughost does not render");
    }
    auto picture = std::make_unique<pbm_picture>(file, bmhd);
    require_body(file, std::uint64_t{picture->height} * picture->line_bytes, bmhd.compression == 1, picture->height);
    return picture;
}
