#include "system/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/failure.h"
#include "system/open_file.h"

std::string shown_name(const std::string &path, bool input) {
    if (path == "-") {
        return input ? "standard input" : "standard output";
    }
    return path;
}

std::vector<unsigned char> read_input(const std::string &path) {
    FILE *stream = path == "-" ? stdin : open_file(path, "rb");
    if (stream == nullptr) {
        fail(path + ": cannot be read: " + std::strerror(errno));
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(stream) != 0;
    const int reason = errno;
    if (stream != stdin) {
        std::fclose(stream);
    }
    if (failed) {
        fail(shown_name(path, true) + ": cannot be read: " + std::strerror(reason));
    }
    return bytes;
}

std::vector<unsigned char> read_head(const std::string &path, std::size_t most) {
    FILE *stream = open_file(path, "rb");
    if (stream == nullptr) {
        fail(path + ": cannot be read: " + std::strerror(errno));
    }
    std::vector<unsigned char> bytes(most);
    bytes.resize(std::fread(bytes.data(), 1, most, stream));
    const bool failed = std::ferror(stream) != 0;
    const int reason = errno;
    std::fclose(stream);
    if (failed) {
        fail(path + ": cannot be read: " + std::strerror(reason));
    }
    return bytes;
}
