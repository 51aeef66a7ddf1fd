#include "system/open_file.h"
#include "windows_text.h"

FILE *open_file(const std::string &path, const char *mode) { return _wfopen(utf16_of(path).c_str(), utf16_of(mode).c_str()); }

// Through UTF-16, Windows' own form of file names.
std::filesystem::path utf8_path(const std::string &utf8) { return utf16_of(utf8); }

std::string utf8_name(const std::filesystem::path &path) { return utf8_of(path.wstring()); }
