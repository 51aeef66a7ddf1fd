#include "pictures/picture_forms.h"

#include "cli/failure.h"

namespace {

const picture_form forms[] = {
    {"ILBM", "IFF ILBM", open_ilbm},
    {"PBM ", "IFF PBM", open_pbm},
    {"RGBN", "IFF RGBN", open_rgbn},
    {"RGB8", "IFF RGB8", open_rgbn},
};

}  // namespace

std::span<const picture_form> picture_forms() { return forms; }

bool is_picture_form(const std::string &type) {
    for (const picture_form &form : forms) {
        if (type == form.type) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<iff_picture> open_picture(iff_reader &file) {
    for (const picture_form &form : forms) {
        if (file.chunks().form_type == form.type) {
            return form.open(file);
        }
    }
    fail(file.name() + ": an IFF FORM of type " + file.chunks().form_type + ", which plughost does not read");
}
