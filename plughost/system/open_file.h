// SPDX-License-Identifier: MIT
// Files by their UTF-8 names; each platform has its own file.
#ifndef OPEN_FILE_H
#define OPEN_FILE_H

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// fopen of a UTF-8 file name; errno says why on failure.
FILE *open_file(const std::string &path, const char *mode);

// Moves `stream` to byte `offset` from its start, beyond 2 GiB too; false where it cannot.
bool seek_file(FILE *stream, std::uint64_t offset);

// A UTF-8 name as a path, and back.
std::filesystem::path utf8_path(const std::string &utf8);
std::string utf8_name(const std::filesystem::path &path);

#endif
