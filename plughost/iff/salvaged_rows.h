// SPDX-License-Identifier: MIT
// The rows of a picture whose BODY may end inside it: written as red, green, blue and alpha (of
// the picture's bits a sample), so that the rows from the first one that the BODY lacks can be
// transparent whatever the picture's own pixels are.
#ifndef SALVAGED_ROWS_H
#define SALVAGED_ROWS_H

#include <cstddef>
#include <optional>
#include <vector>

#include "encoders/png_writer.h"

class salvaged_rows {
public:
    // Widens `header` to red, green, blue and alpha.
    explicit salvaged_rows(png_header &header);

    // A row of the picture's own pixels as the widened header has it, transparent where
    // `missing` (valid until the next call).
    const unsigned char *widen(const unsigned char *row, bool missing);

private:
    png_header own_;
    std::vector<unsigned char> wide_;
};

#endif
