#include "system/files.h"

#include <cerrno>
#include <cstring>

#include "system/console.h"
#include "cli/failure.h"
#include "system/open_file.h"

std::string shown_name(const std::string &path, bool input) {
    if (path == "-") {
        return input ? "standard input" : "standard output";
    }
    return path;
}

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
