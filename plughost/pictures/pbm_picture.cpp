// FORM PBM: the chunky pictures of PC paint programs, a byte a pixel (an index into the CMAP, or
// a grey level where there is none), rows padded to an even length, stored or packed with
// ByteRun1 a row at a time. A transparent colour makes its pixels transparent.
#include <optional>
#include <string>

#include "base/failure.h"
#include "pictures/body_reader.h"
#include "pictures/iff_picture.h"
#include "pictures/plane_pixels.h"

namespace {

class pbm_picture final : public iff_picture {
public:
    pbm_picture(iff_reader &file, const bitmap_header &bmhd) : name_(file.name()), body_(file, bmhd.compression == 1) {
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
        if (colours.empty()) {
            for (unsigned level = 0; level < 256; ++level) {
                png.palette.insert(png.palette.end(), 3, static_cast<unsigned char>(level));
            }
        }
        entries_ = png.palette.size() / 3;
        // A transparent colour beyond the colour map is black, as netpbm shows it.
        if (transparent_ && *transparent_ >= entries_ && *transparent_ < 256) {
            png.palette.resize(3 * (std::size_t{*transparent_} + 1), 0);
        }
        return png;
    }

    void read_row(unsigned char *stored, std::uint32_t row) override { body_.line(stored, line_bytes, row); }

    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t row) override {
        for (std::uint32_t x = 0; x < width; ++x) {
            if (stored[x] >= entries_ && stored[x] != transparent_) {
                fail(name_ + ": " + beyond_palette(x, row, stored[x], entries_));
            }
            pixels[x] = stored[x];
        }
    }

private:
    std::string name_;
    body_reader body_;
    std::optional<std::uint32_t> transparent_;
    std::size_t entries_ = 0;
};

}  // namespace

std::unique_ptr<iff_picture> open_pbm(iff_reader &file) {
    const bitmap_header bmhd = read_bitmap_header(file);
    if (!file.chunks().has_body) {
        fail(file.name() + ": it has no BODY chunk");
    }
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
    require_body(file, std::uint64_t{picture->height} * picture->line_bytes, bmhd.compression == 1);
    return picture;
}
