// SPDX-License-Identifier: MIT
#include "iff/picture_forms.h"

#include <numeric>
#include <span>

#include "base/failure.h"

// Each form's reader, in its file: the picture of a FORM of its type.
std::unique_ptr<iff_picture> open_ilbm(iff_reader &file);
std::unique_ptr<iff_picture> open_acbm(iff_reader &file);
std::unique_ptr<iff_picture> open_pbm(iff_reader &file);
std::unique_ptr<iff_picture> open_rgbn(iff_reader &file);
std::unique_ptr<iff_picture> open_deep(iff_reader &file);
std::unique_ptr<iff_picture> open_anim(iff_reader &file);

namespace {

struct picture_form {
    const char *type;                 // the FORM type, four characters
    const char *data_chunk;           // the chunk of its pixels (of an animation, its frames)
    std::vector<std::string> chunks;  // the small chunks of its own that describe them
    bool frames;                      // an animation, whose --index picks a frame
    std::unique_ptr<iff_picture> (*open)(iff_reader &file);
};

const picture_form forms[] = {
    {"ILBM", "BODY", {}, false, open_ilbm},
    {"ACBM", "ABIT", {}, false, open_acbm},
    {"PBM ", "BODY", {}, false, open_pbm},
    {"RGBN", "BODY", {}, false, open_rgbn},
    {"RGB8", "BODY", {}, false, open_rgbn},
    {"DEEP", "DBOD", {"DGBL", "DPEL", "DLOC", "TVDC"}, false, open_deep},
    {"TVPP", "DBOD", {"DGBL", "DPEL", "DLOC", "TVDC"}, false, open_deep},
    {"ANIM", "FORM", {}, true, open_anim},
};

picture_types types_of(std::span<const picture_form> table) {
    picture_types pictures;
    for (std::size_t k = 0; k < table.size(); ++k) {
        std::string type = table[k].type;
        pictures.types.push_back(type);
        pictures.data_chunks.emplace_back(table[k].data_chunk);
        pictures.own_chunks.push_back(table[k].chunks);
        pictures.animations.push_back(table[k].frames);
        type.erase(type.find_last_not_of(' ') + 1);
        pictures.named += (k == 0 ? "" : k + 1 == table.size() ? " or " : ", ") + type;
    }
    return pictures;
}

}  // namespace

std::unique_ptr<iff_reader> read_picture_file(byte_source &source, std::uint32_t index) {
    static const picture_types pictures = types_of(forms);
    return std::make_unique<iff_reader>(source, index, pictures);
}

std::unique_ptr<iff_picture> open_picture(iff_reader &file) {
    for (const picture_form &form : forms) {
        if (file.chunks().form_type == form.type) {
            std::unique_ptr<iff_picture> picture = form.open(file);
            // A colour map alone may come without a BMHD, and has no shape.
            if (!file.chunks().bmhd) {
                return picture;
            }
            const bitmap_header bmhd = read_bitmap_fields(file);
            if (bmhd.x_aspect != 0 && bmhd.y_aspect != 0) {
                const auto common = static_cast<std::uint32_t>(std::gcd(bmhd.x_aspect, bmhd.y_aspect));
                picture->shape = {static_cast<std::uint32_t>(bmhd.x_aspect) / common,
                                  static_cast<std::uint32_t>(bmhd.y_aspect) / common};
            }
            return picture;
        }
    }
    // The reader hands over FORMs of the table's types alone.
    fail(file.name() + ": an IFF FORM of type " + file.chunks().form_type + ", which plughost does not read");
}
