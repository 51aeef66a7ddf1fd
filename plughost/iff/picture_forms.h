// SPDX-License-Identifier: MIT
// The IFF picture forms that render and palette read, one row a form: its FORM type and its
// reader. The table decides which FORMs of a file are pictures, and names them in messages.
// Another form is its reader file, and its reader's declaration and row in picture_forms.cpp.
#ifndef PICTURE_FORMS_H
#define PICTURE_FORMS_H

#include <cstdint>
#include <memory>

#include "iff/iff_picture.h"
#include "iff/iff_reader.h"
#include "system/input_file.h"

// The picture FORM `index` of `source` (0: the first; in a LIST or CAT, counting the FORMs of
// the table's types), read up to its BODY.
std::unique_ptr<iff_reader> read_picture_file(byte_source &source, std::uint32_t index);

// The picture of the file: its form's reader, opened on the file's chunks.
std::unique_ptr<iff_picture> open_picture(iff_reader &file);

#endif
