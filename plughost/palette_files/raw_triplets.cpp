// SPDX-License-Identifier: MIT
// The triplets as they are, three bytes a colour.
#include "palette_files/palette_files.h"

void write_raw_triplets(output_file &output, const palette_contents &palette) {
    output.write(palette.triplets.data(), palette.triplets.size());
}
