// SPDX-License-Identifier: MIT
#include <sys/resource.h>

#include <csignal>

#include "test_streams.h"

// Gives a temporary stream whose writes fail beyond a size, by lowering the limit of the whole
// process until the destructor restores it.
bool size_limited_stream::available() { return true; }

size_limited_stream::size_limited_stream(std::size_t limit) : stream_(temporary_file()) {
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    // The default action of SIGXFSZ ends the process; ignored, it lets the write fail with an
    // error.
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

std::vector<unsigned char> size_limited_stream::contents() const { return stream_contents(stream_); }
