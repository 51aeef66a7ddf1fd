// SPDX-License-Identifier: MIT
#include "system/open_file.h"

#include <cstdint>
#include <cstdio>

FILE *open_file(const std::string &path, const char *mode) { return std::fopen(path.c_str(), mode); }

bool seek_file(FILE *stream, std::uint64_t offset) {
    return offset <= INT64_MAX && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// File names are bytes here; UTF-8 ones stay as they are.
std::filesystem::path utf8_path(const std::string &utf8) { return utf8; }

std::string utf8_name(const std::filesystem::path &path) { return path.string(); }
