// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "streams.h"

FILE *open_temporary_stream(std::string &failure) {
    FILE *stream = std::tmpfile();
    if (stream == nullptr) {
        failure = std::strerror(errno);
    }
    return stream;
}

FILE *open_failing_stream(std::string &failure) {
    FILE *full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        failure = std::string("/dev/full: ") + std::strerror(errno);
        return nullptr;
    }
    std::setvbuf(full, nullptr, _IONBF, 0);
    return full;
}

memory_stream::memory_stream() : stream_(open_memstream(&buffer_, &size_)) {
    if (stream_ == nullptr) {
        throw std::runtime_error(std::string("cannot open a memory stream: ") + std::strerror(errno));
    }
}

memory_stream::~memory_stream() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    std::free(buffer_);
}

std::vector<unsigned char> memory_stream::take() {
    std::fclose(stream_);
    stream_ = nullptr;
    const auto *bytes = reinterpret_cast<unsigned char *>(buffer_);
    return {bytes, bytes + size_};
}

// A memory stream's size, once flushed, is its position (POSIX): back at the start, the next
// writes replace the bytes taken.
void memory_stream::take_written(std::vector<unsigned char> &bytes) {
    if (std::fflush(stream_) != 0) {
        throw std::runtime_error(std::string("cannot write to a memory stream: ") + std::strerror(errno));
    }
    const auto *written = reinterpret_cast<unsigned char *>(buffer_);
    bytes.assign(written, written + size_);
    std::rewind(stream_);
}
