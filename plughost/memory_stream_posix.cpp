#include "memory_stream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure.h"

memory_stream::memory_stream() : stream_(open_memstream(&buffer_, &size_)) {
    if (stream_ == nullptr) {
        fail(std::string("cannot open a memory stream: ") + std::strerror(errno));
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
