#include "pictures/input_formats.h"

#include "pictures/ilbm_reader.h"

namespace {

std::optional<planar_picture> read_ilbm_planes(const std::vector<unsigned char> &file, std::string &failure) {
    std::optional<ilbm_picture> ilbm = read_ilbm(file, failure);
    if (!ilbm) {
        return std::nullopt;
    }
    planar_picture picture;
    picture.width = ilbm->width;
    picture.height = ilbm->height;
    picture.line_bytes = ilbm->line_bytes;
    picture.colour_planes = ilbm->planes;
    picture.lines_per_row = ilbm->planes + (ilbm->mask_plane ? 1 : 0);
    picture.lines = std::move(ilbm->body);
    picture.colour_map = std::move(ilbm->colour_map);
    picture.transparent_colour = ilbm->transparent_colour;
    return picture;
}

// The FORM's size, its pad byte, and room for what real files have past it.
std::uint64_t iff_extent(const std::vector<unsigned char> &head) {
    if (head.size() < 8) {
        return head.size();
    }
    const std::uint64_t form = std::uint64_t{head[4]} << 24 | std::uint64_t{head[5]} << 16 | std::uint64_t{head[6]} << 8 | head[7];
    return 8 + form + 1 + 65536;
}

const input_format formats[] = {
    {"IFF ILBM", looks_like_iff, iff_extent, read_ilbm_planes},
};

}  // namespace

std::span<const input_format> input_formats() { return formats; }

const input_format *format_of(const std::vector<unsigned char> &file) {
    for (const input_format &format : formats) {
        if (format.recognises(file)) {
            return &format;
        }
    }
    return nullptr;
}
