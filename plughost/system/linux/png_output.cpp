#include "pictures/png_output.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/failure.h"
#include "system/input_file.h"

namespace {

// Runs the libpng calls; false when libpng reported an error, which `message` then holds.
// It makes no object with a destructor, since an error leaves it by longjmp.
bool encode(FILE *stream, const png_picture &picture, const std::vector<png_color> &colours,
            const std::vector<png_byte> &opacity, std::string &message) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message,
        [](png_structp failing, png_const_charp text) {
            *static_cast<std::string *>(png_get_error_ptr(failing)) = text;
            png_longjmp(failing, 1);
        },
        nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        message = "out of memory";
        return false;
    }
    const bool indexed = !picture.palette.empty();
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * (indexed ? 1 : 4);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, picture.width, picture.height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (indexed && !opacity.empty()) {
        png_set_tRNS(png, info, opacity.data(), static_cast<int>(opacity.size()), nullptr);
    }
    png_write_info(png, info);
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        png_write_row(png, &picture.pixels[row * row_bytes]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void write_png(output_file &output, const png_picture &picture) {
    std::vector<png_color> colours(picture.palette.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
    }
    // Opaque up to the see-through colour, which is the last entry of the transparency table.
    std::vector<png_byte> opacity;
    if (picture.transparent_index && *picture.transparent_index < colours.size()) {
        opacity.assign(*picture.transparent_index + 1, 255);
        opacity.back() = 0;
    }
    std::string message;
    if (!encode(output.stream(), picture, colours, opacity, message)) {
        // A write that the stream refused is said as the system says it, not as libpng's "Write Error".
        if (std::ferror(output.stream()) != 0) {
            fail(shown_name(output.path(), false) + ": cannot be written: " + std::strerror(errno));
        }
        fail(shown_name(output.path(), false) + ": cannot be written as PNG: " + message);
    }
}
