// SPDX-License-Identifier: MIT
// The streams the benchmark writes to; what the platform offers differs, so each platform has
// its own file.
#ifndef BENCH_STREAMS_H
#define BENCH_STREAMS_H

#include <cstddef>
#include <cstdio>

// The null device, opened for writing with a buffer of `buffer_bytes` that the caller keeps.
FILE *open_null_stream(char *buffer, std::size_t buffer_bytes);

// A stream over the `capacity` bytes at `memory`, or null where the platform has none.
FILE *open_memory_stream(char *memory, std::size_t capacity);

#endif
