// SPDX-License-Identifier: MIT
// A stream of glibc's fopencookie, whose write hands each write to the test.
#include <cstdio>

#include "test_streams.h"

namespace {

// Makes a stdio stream whose writes end up in a calling_stream. The object itself is the cookie,
// so a write goes through write_to to written(), which stores the bytes before it runs the
// callback.
ssize_t write_to(void *cookie, const char *bytes, std::size_t count) {
    static_cast<calling_stream *>(cookie)->written(reinterpret_cast<const unsigned char *>(bytes), count);
    return static_cast<ssize_t>(count);
}

}  // namespace

bool calling_stream::available() { return true; }

calling_stream::calling_stream(std::function<void(std::size_t bytes)> on_write) : on_write_(std::move(on_write)) {
    cookie_io_functions_t functions{};
    functions.write = write_to;
    stream_ = fopencookie(this, "wb", functions);
    // Without a buffer a write reaches the callback before fwrite returns, not at some later
    // flush.
    std::setvbuf(stream_, nullptr, _IONBF, 0);
}

calling_stream::~calling_stream() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

void calling_stream::written(const unsigned char *bytes, std::size_t count) {
    contents_.insert(contents_.end(), bytes, bytes + count);
    on_write_(count);
}
