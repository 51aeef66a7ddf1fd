// SPDX-License-Identifier: MIT
// The BODY of an IFF picture read a line at a time, stored or packed with ByteRun1, through a
// buffer of its own. A BODY that ends inside the picture is told to the file's reader (which
// ends the run, or where it salvages the rows before, has the rest read as 0); a run past its
// line ends the run with one line naming the row.
#ifndef BODY_READER_H
#define BODY_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "iff/iff_reader.h"

class body_reader {
public:
    // For a picture of `rows` rows.
    body_reader(iff_reader &file, bool byte_run, std::uint32_t rows);

    // The next `length` bytes of the picture, in row `row`.
    void line(unsigned char *to, std::size_t length, std::uint32_t row);
    // The next byte, for records of the form's own; -1 at the BODY's end.
    int next_byte();

private:
    bool fill();

    iff_reader &file_;
    bool byte_run_;
    std::uint32_t rows_;
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

#endif
