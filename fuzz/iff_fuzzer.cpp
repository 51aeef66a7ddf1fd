// SPDX-License-Identifier: MIT
// Any bytes as an IFF picture file: the reader and each form's reader take them as far as they
// go, row by row as render does, and refuse what they cannot read with one line; a picture's
// rows have the sizes its header promised. Memory limits (scripts/fuzz.sh) make an allocation
// that a header claims before the bytes are there a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "iff/colour_cycles.h"
#include "iff/picture_forms.h"
#include "iff/salvaged_rows.h"

namespace {

class fuzz_bytes final : public byte_source {
public:
    fuzz_bytes(const std::uint8_t *data, std::size_t size, bool sized) : data_(data), size_(size), sized_(sized) {}
    const std::string &name() const override { return name_; }
    std::int64_t size() const override { return sized_ ? static_cast<std::int64_t>(size_) : -1; }
    std::size_t read(unsigned char *to, std::size_t count) override {
        const std::size_t got = std::min(count, size_ - at_);
        std::memcpy(to, data_ + at_, got);
        at_ += got;
        return got;
    }
    bool seek(std::uint64_t offset) override {
        if (!sized_) {
            return false;
        }
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
        return true;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    bool sized_;
    std::size_t at_ = 0;
    std::string name_ = "input";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The first byte says whether the file's size is known, as a regular file's is, whether a cut
    // BODY is salvaged, and which picture of a LIST.
    if (size == 0) {
        return 0;
    }
    fuzz_bytes bytes(data + 1, size - 1, (data[0] & 1) != 0);
    try {
        const std::unique_ptr<iff_reader> opened = read_picture_file(bytes, data[0] >> 6);
        iff_reader &file = *opened;
        file.salvage_cut_body((data[0] & 2) != 0);
        const std::unique_ptr<iff_picture> picture = open_picture(file);
        // The colour map as the palette plug-in gives it back, unchanged.
        const png_header header = picture->header(picture->colour_map);
        png_header salvaged_header = header;
        std::optional<salvaged_rows> salvaged;
        if (file.salvaging()) {
            salvaged.emplace(salvaged_header);
        }
        // Its colour cycles, scheduled within render's limits, turn the palette and keep its size.
        const std::vector<colour_cycle> cycles = active_cycles(file.chunks().cycles);
        if (!cycles.empty()) {
            const cycle_schedule schedule = schedule_cycles(cycles, 1000, 600'000'000);
            if (schedule.frames.empty() || schedule.frames.size() > 1000 ||
                cycled_palette(header.palette, cycles, schedule.frames.back().microseconds).size() != header.palette.size()) {
                std::abort();
            }
        }
        const std::size_t stored_bytes = picture->line_bytes * static_cast<std::size_t>(std::max(picture->planar_lines, 1));
        std::vector<unsigned char> stored(stored_bytes);
        std::vector<unsigned char> pixels(png_row_bytes(header));
        if (header.width != picture->width || header.height != picture->height ||
            (header.pixels == png_pixels::indexed && (header.palette.empty() || header.palette.size() > 768))) {
            std::abort();
        }
        for (std::uint32_t row = 0; row < picture->height; ++row) {
            picture->read_row(stored.data(), row);
            picture->convert(stored.data(), pixels.data(), row);
            if (salvaged) {
                salvaged->widen(pixels.data(), file.first_missing_row() <= row);
            }
        }
        file.defects();
    } catch (const failure &refused) {
        if (refused.message.empty() || refused.message.find('\n') != std::string::npos) {
            std::abort();  // a refusal is one line that says why
        }
    }
    return 0;
}
