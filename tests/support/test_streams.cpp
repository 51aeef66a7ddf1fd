#include "test_streams.h"

#include <cstdlib>
#include <string>

#include "streams.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

FILE *temporary_file() {
    std::string failure;
    FILE *file = open_temporary_stream(failure);
    if (file == nullptr) {
        std::fprintf(stderr, "temporary stream: %s\n", failure.c_str());
        std::abort();
    }
    return file;
}

std::vector<unsigned char> read_all(FILE *stream) {
    std::fflush(stream);
    const long end = std::ftell(stream);
    std::vector<unsigned char> bytes(end > 0 ? static_cast<std::size_t>(end) : 0);
    std::rewind(stream);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
    bytes.resize(got);
    std::fseek(stream, 0, SEEK_END);
    return bytes;
}

}  // namespace

captured_stream::captured_stream() : stream_(temporary_file()) {}

captured_stream::~captured_stream() { std::fclose(stream_); }

std::vector<unsigned char> captured_stream::contents() const { return read_all(stream_); }

failing_stream::failing_stream() {
    std::string failure;
    stream_ = open_failing_stream(failure);
    if (stream_ == nullptr) {
        std::fprintf(stderr, "failing stream: %s\n", failure.c_str());
        std::abort();
    }
}

failing_stream::~failing_stream() { std::fclose(stream_); }

#ifndef _WIN32
size_limited_stream::size_limited_stream(std::size_t limit) : stream_(temporary_file()) {
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit bounds{};
    getrlimit(RLIMIT_FSIZE, &bounds);
    previous_soft_limit_ = bounds.rlim_cur;
    bounds.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &bounds);
}

size_limited_stream::~size_limited_stream() {
    rlimit bounds{};
    getrlimit(RLIMIT_FSIZE, &bounds);
    bounds.rlim_cur = static_cast<rlim_t>(previous_soft_limit_);
    setrlimit(RLIMIT_FSIZE, &bounds);
    std::signal(SIGXFSZ, previous_handler_);
    std::fclose(stream_);
}

std::vector<unsigned char> size_limited_stream::contents() const { return read_all(stream_); }
#endif
