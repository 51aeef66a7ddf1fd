#include "open_file.h"
#include "utf16.h"

FILE *open_file(const std::string &path, const char *mode) {
    return _wfopen(utf16_of(path).c_str(), utf16_of(mode).c_str());
}
