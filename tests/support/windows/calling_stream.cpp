// SPDX-License-Identifier: MIT
// The Windows C runtimes make no stream of a program's own functions.
#include "test_streams.h"

bool calling_stream::available() { return false; }

calling_stream::calling_stream(std::function<void(std::size_t bytes)> on_write) : on_write_(std::move(on_write)) {}

calling_stream::~calling_stream() = default;

void calling_stream::written(const unsigned char *, std::size_t) {}
