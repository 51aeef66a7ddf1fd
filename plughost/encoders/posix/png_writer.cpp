// SPDX-License-Identifier: MIT
#include "encoders/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "system/input_file.h"

struct png_writer::encoder {
    output_file &output;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string message;
    std::vector<png_color> colours;
    std::vector<png_byte> opacity;
};

namespace {

// zlib's level: for the standard setting the lowest at which the benchmark pictures come out no
// larger than ffmpeg's PNGs, for palette indices and for colours.
int compression_level(png_compression compression, png_pixels pixels) {
    switch (compression) {
    case png_compression::fast:
        return 1;
    case png_compression::standard:
        return pixels == png_pixels::indexed ? 4 : 5;
    case png_compression::best:
        break;
    }
    return 9;
}

// Each libpng call runs in a function of its own that makes no object with a destructor, since
// an error leaves it by longjmp; false when libpng reported one, which `message` then holds.
bool start(png_writer::encoder &state, const png_header &header, png_compression compression) {
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    png_init_io(state.png, state.output.stream());
    const int type = header.pixels == png_pixels::indexed ? PNG_COLOR_TYPE_PALETTE
                     : header.pixels == png_pixels::rgb   ? PNG_COLOR_TYPE_RGB
                                                          : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(state.png, state.info, header.width, header.height, header.bit_depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (header.pixels == png_pixels::indexed) {
        png_set_PLTE(state.png, state.info, state.colours.data(), static_cast<int>(state.colours.size()));
        if (!state.opacity.empty()) {
            png_set_tRNS(state.png, state.info, state.opacity.data(), static_cast<int>(state.opacity.size()), nullptr);
        }
    }
    if (header.shape.known()) {
        // Pixels a unit across and down: the more of them, the narrower each.
        png_set_pHYs(state.png, state.info, header.shape.height, header.shape.width, PNG_RESOLUTION_UNKNOWN);
    }
    png_set_filter(state.png, PNG_FILTER_TYPE_BASE, compression == png_compression::best ? PNG_ALL_FILTERS : PNG_FILTER_UP);
    png_set_compression_level(state.png, compression_level(compression, header.pixels));
    png_write_info(state.png, state.info);
    return true;
}

bool row(png_writer::encoder &state, const unsigned char *pixels) {
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    png_write_row(state.png, pixels);
    return true;
}

bool end(png_writer::encoder &state) {
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    png_write_end(state.png, state.info);
    return true;
}

[[noreturn]] void report(const png_writer::encoder &state) {
    // A write that the stream refused is said as the system says it, not as libpng's "Write Error".
    const std::string name = shown_name(state.output.path(), false);
    if (std::ferror(state.output.stream()) != 0) {
        fail(name + ": cannot be written: " + std::strerror(errno));
    }
    fail(name + ": cannot be written as PNG: " + state.message);
}

}  // namespace

png_writer::png_writer(output_file &output, const png_header &header, png_compression compression)
    : encoder_(new encoder{output, nullptr, nullptr, {}, {}, {}}) {
    encoder &state = *encoder_;
    state.png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, &state.message,
        [](png_structp failing, png_const_charp text) {
            *static_cast<std::string *>(png_get_error_ptr(failing)) = text;
            png_longjmp(failing, 1);
        },
        nullptr);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    if (state.info == nullptr) {
        fail("out of memory");
    }
    for (std::size_t i = 0; i + 2 < header.palette.size(); i += 3) {
        state.colours.push_back({header.palette[i], header.palette[i + 1], header.palette[i + 2]});
    }
    // Opaque up to the see-through colour, which is the last entry of the transparency table.
    if (header.transparent_index && *header.transparent_index < state.colours.size()) {
        state.opacity.assign(*header.transparent_index + 1, 255);
        state.opacity.back() = 0;
    }
    if (!start(state, header, compression)) {
        report(state);
    }
}

png_writer::~png_writer() {
    if (encoder_->png != nullptr) {
        png_destroy_write_struct(&encoder_->png, &encoder_->info);
    }
}

void png_writer::write_row(const unsigned char *pixels) {
    if (!row(*encoder_, pixels)) {
        report(*encoder_);
    }
}

void png_writer::finish() {
    if (!end(*encoder_)) {
        report(*encoder_);
    }
}
