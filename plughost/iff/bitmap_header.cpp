// SPDX-License-Identifier: MIT
#include <algorithm>

#include "base/failure.h"
#include "iff/iff_picture.h"
#include "iff/picture_limits.h"

// Reads and checks the picture's header and the size of its body before anything is decoded.
// read_bitmap_fields takes the big-endian fields from the BMHD chunk, so bytes 0x01 0x40 give a
// width of 320, and read_bitmap_header adds the limits on the picture's size. require_body then
// compares the bytes at hand with what the picture needs.
bitmap_header read_bitmap_fields(const iff_reader &file) {
    const auto &bmhd = file.chunks().bmhd;
    if (!bmhd || bmhd->size() < 20) {
        fail(file.name() + ": " +
             (bmhd ? "its BMHD chunk has " + std::to_string(bmhd->size()) + " bytes, not 20"
                   : "it has no BMHD chunk before its " + file.chunks().body_id));
    }
    const unsigned char *at = bmhd->data();
    bitmap_header header;
    header.width = std::uint32_t{at[0]} << 8 | at[1];
    header.height = std::uint32_t{at[2]} << 8 | at[3];
    header.planes = at[8];
    header.masking = at[9];
    header.compression = at[10];
    header.transparent_colour = std::uint32_t{at[12]} << 8 | at[13];
    header.x_aspect = at[14];
    header.y_aspect = at[15];
    if (header.masking > 3) {
        fail(file.name() + ": its masking " + std::to_string(header.masking) + " is none of 0 to 3");
    }
    return header;
}

bitmap_header read_bitmap_header(const iff_reader &file) {
    const bitmap_header header = read_bitmap_fields(file);
    // Callers of read_bitmap_fields alone get no such check and may see a width or height of 0.
    if (header.width == 0 || header.height == 0) {
        fail(file.name() + ": its picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
             " pixels");
    }
    if (std::uint64_t{header.width} * header.height > most_pixels) {
        fail(file.name() + ": a picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
             " pixels; plughost renders at most " + most_pixels_text);
    }
    return header;
}

void require_body(const iff_reader &file, std::uint64_t bytes, bool byte_run, std::uint32_t rows) {
    // ByteRun1 at its best packs 128 bytes into 2, so 8000 bytes need at least 125 packed.
    const std::uint64_t whole = byte_run ? (bytes + 63) / 64 : bytes;
    // Salvaging asks only for an average row's share, rounded up: 125 bytes over 200 rows make 1.
    const std::uint64_t least = file.salvaging() ? (whole + rows - 1) / std::max<std::uint32_t>(rows, 1) : whole;
    const std::uint64_t available = file.body_available();
    if (available < least) {
        fail(file.name() + ": its " + file.chunks().body_id + " " + (available < file.chunks().body_size ? "has " : "holds ") +
             std::to_string(available) + " bytes" + (available < file.chunks().body_size ? " before the file ends" : "") +
             "; the picture needs " + (byte_run ? "at least " + std::to_string(whole) + " packed" : std::to_string(bytes)));
    }
}
