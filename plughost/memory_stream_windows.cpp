// The Windows C runtimes have no memory stream: a temporary file, deleted when closed, stands in.
#include <string>

#include "failure.h"
#include "memory_stream.h"
#include "temporary_stream.h"

memory_stream::memory_stream() {
    std::string failure;
    stream_ = open_temporary_stream(failure);
    if (stream_ == nullptr) {
        fail("cannot open a temporary stream: " + failure);
    }
}

memory_stream::~memory_stream() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

std::vector<unsigned char> memory_stream::take() {
    std::vector<unsigned char> bytes;
    std::fflush(stream_);
    std::rewind(stream_);
    unsigned char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream_)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(stream_);
    stream_ = nullptr;
    return bytes;
}
