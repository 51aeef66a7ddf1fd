// The IFF picture forms that render and palette read, one row a form: its FORM type, its name in
// messages, and its reader. Another form is one reader file and one row.
#ifndef PICTURE_FORMS_H
#define PICTURE_FORMS_H

#include <memory>
#include <span>
#include <string>

#include "pictures/iff_picture.h"
#include "pictures/iff_reader.h"

struct picture_form {
    const char *type;  // the FORM type, four characters
    const char *name;
    std::unique_ptr<iff_picture> (*open)(iff_reader &file);
};

std::span<const picture_form> picture_forms();

// The picture of the file: its form's reader, opened on the file's chunks.
std::unique_ptr<iff_picture> open_picture(iff_reader &file);

#endif
