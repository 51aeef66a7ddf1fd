// SPDX-License-Identifier: MIT
#include "bench_streams.h"

FILE *open_null_stream(char *buffer, std::size_t buffer_bytes) {
    FILE *stream = std::fopen("/dev/null", "wb");
    if (stream != nullptr) {
        // The stream keeps using the caller's array until fclose, so the array must outlive it.
        std::setvbuf(stream, buffer, _IOFBF, buffer_bytes);
    }
    return stream;
}

FILE *open_memory_stream(char *memory, std::size_t capacity) {
    FILE *stream = fmemopen(memory, capacity, "w");
    if (stream != nullptr) {
        // Buffering can only be set before the first read or write on the stream.
        std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
    }
    return stream;
}
