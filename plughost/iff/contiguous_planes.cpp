// SPDX-License-Identifier: MIT
#include "iff/contiguous_planes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace {

// The bytes of a band of all planes.
constexpr std::size_t band_bytes = std::size_t{1} << 20;

}  // namespace

// Sizes the band and tries a seek at once, so that a source that cannot seek fails before a row is
// asked for. The height must be at least 1, as it is the upper bound of the clamp.
contiguous_planes::contiguous_planes(iff_reader &file, std::size_t line_bytes, int planes, std::uint32_t height)
    : file_(file), line_bytes_(line_bytes), planes_(planes), height_(height) {
    // At least 1, to keep the division below from dividing by 0. Lines of 40 bytes in 5 planes
    // make 200 a row, so a band could hold 5242 rows, cut to the height.
    const std::size_t row_bytes = std::max<std::size_t>(1, line_bytes * static_cast<std::size_t>(planes));
    band_rows_ = static_cast<std::uint32_t>(std::clamp<std::size_t>(band_bytes / row_bytes, 1, height));
    plane_band_ = std::size_t{band_rows_} * line_bytes_;
    if (!file_.seek_body(0)) {
        fail(file_.name() + ": its planes lie one after the other in its " + file_.chunks().body_id +
             ", which plughost reads out of their order: standard input or a pipe cannot be read so; give the file");
    }
}

void contiguous_planes::read_row(unsigned char *stored, std::uint32_t row) {
    // A new band starts at the row asked for, so rows are best read downwards; going upwards would
    // read a band for each row.
    if (!band_read_ || row < band_first_ || row >= band_first_ + band_rows_) {
        band_first_ = row;
        band_read_ = true;
        const std::uint32_t rows = std::min(band_rows_, height_ - row);
        band_.resize(static_cast<std::size_t>(planes_) * plane_band_);
        for (int plane = 0; plane < planes_; ++plane) {
            // Earlier planes are skipped whole: with 200 rows of 40 bytes, row 100 of plane 2 lies
            // at (400 + 100) x 40 = 20000.
            const std::uint64_t at = (static_cast<std::uint64_t>(plane) * height_ + row) * line_bytes_;
            const std::size_t wanted = std::size_t{rows} * line_bytes_;
            unsigned char *to = band_.data() + static_cast<std::size_t>(plane) * plane_band_;
            if (!file_.seek_body(at) || file_.read_body(to, wanted) < wanted) {
                fail(file_.name() + ": its " + file_.chunks().body_id + " ends inside plane " + std::to_string(plane) +
                     " of the picture");
            }
        }
    }
    for (int plane = 0; plane < planes_; ++plane) {
        std::memcpy(stored + static_cast<std::size_t>(plane) * line_bytes_,
                    band_.data() + static_cast<std::size_t>(plane) * plane_band_ + std::size_t{row - band_first_} * line_bytes_,
                    line_bytes_);
    }
}
