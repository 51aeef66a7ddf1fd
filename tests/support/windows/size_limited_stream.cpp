// SPDX-License-Identifier: MIT
// Windows has no file size limit of a process.
#include "test_streams.h"

bool size_limited_stream::available() { return false; }

size_limited_stream::size_limited_stream(std::size_t)
    : stream_(temporary_file()), previous_soft_limit_(0), previous_handler_(nullptr) {}

size_limited_stream::~size_limited_stream() { std::fclose(stream_); }

std::vector<unsigned char> size_limited_stream::contents() const { return stream_contents(stream_); }
