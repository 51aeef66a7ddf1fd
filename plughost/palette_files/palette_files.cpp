// SPDX-License-Identifier: MIT
#include "palette_files/palette_files.h"

const std::vector<palette_file_format> &palette_file_formats() {
    static const std::vector<palette_file_format> formats = {
        {"raw", output_kind::binary, write_raw_triplets}, {"hex", output_kind::text, write_hex_listing},
        {"gpl", output_kind::text, write_gimp_palette},   {"jasc", output_kind::text, write_jasc_palette},
        {"act", output_kind::binary, write_colour_table}, {"png", output_kind::binary, write_png_swatch},
    };
    return formats;
}
