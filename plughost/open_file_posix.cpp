#include "open_file.h"

FILE *open_file(const std::string &path, const char *mode) { return std::fopen(path.c_str(), mode); }
