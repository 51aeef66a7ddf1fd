// Files by their UTF-8 names; each platform has its own file.
#ifndef OPEN_FILE_H
#define OPEN_FILE_H

#include <cstdio>
#include <filesystem>
#include <string>

// fopen of a UTF-8 file name; errno says why on failure.
FILE *open_file(const std::string &path, const char *mode);

// A UTF-8 name as a path, and back.
std::filesystem::path utf8_path(const std::string &utf8);
std::string utf8_name(const std::filesystem::path &path);

#endif
