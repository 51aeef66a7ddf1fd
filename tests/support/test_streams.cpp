// SPDX-License-Identifier: MIT
#include "test_streams.h"

#include <cstdlib>
#include <string>

#include "streams.h"

FILE *temporary_file() {
    std::string failure;
    FILE *file = open_temporary_stream(failure);
    if (file == nullptr) {
        std::fprintf(stderr, "temporary stream: %s\n", failure.c_str());
        std::abort();
    }
    return file;
}

std::vector<unsigned char> stream_contents(FILE *stream) {
    std::fflush(stream);
    const long end = std::ftell(stream);
    std::vector<unsigned char> bytes(end > 0 ? static_cast<std::size_t>(end) : 0);
    std::rewind(stream);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
    bytes.resize(got);
    std::fseek(stream, 0, SEEK_END);
    return bytes;
}

captured_stream::captured_stream() : stream_(temporary_file()) {}

captured_stream::~captured_stream() { std::fclose(stream_); }

std::vector<unsigned char> captured_stream::contents() const { return stream_contents(stream_); }
