// SPDX-License-Identifier: MIT
// What an output does alike on every platform; the rest is in PLATFORM/output_file.cpp.
#include "system/output_file.h"

#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "system/console.h"
#include "system/input_file.h"

void refuse_terminal_for(output_kind kind) {
    if (kind == output_kind::binary && standard_output_is_terminal()) {
        fail_usage("standard output is a terminal: name an output file with -o FILE, or redirect it");
    }
}

void flush_standard_output() {
    if (std::fflush(stdout) != 0) {
        fail("standard output: cannot be written: " + std::string(std::strerror(errno)));
    }
}

void output_file::write(const void *bytes, std::size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, stream()) != count) {
        fail(shown_name(path_, false) + ": cannot be written: " + std::strerror(errno));
    }
}
