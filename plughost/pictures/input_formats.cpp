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

const input_format formats[] = {
    {"IFF ILBM", looks_like_iff, read_ilbm_planes},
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
