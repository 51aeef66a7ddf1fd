// SPDX-License-Identifier: MIT
#include "system/open_file.h"

#include <cstdint>
#include <cstdio>

#include "windows_text.h"

FILE *open_file(const std::string &path, const char *mode) { return _wfopen(utf16_of(path).c_str(), utf16_of(mode).c_str()); }

bool seek_file(FILE *stream, std::uint64_t offset) {
    return offset <= INT64_MAX && _fseeki64(stream, static_cast<__int64>(offset), SEEK_SET) == 0;
}

// Through UTF-16, Windows' own form of file names.
std::filesystem::path utf8_path(const std::string &utf8) { return utf16_of(utf8); }

std::string utf8_name(const std::filesystem::path &path) { return utf8_of(path.wstring()); }
