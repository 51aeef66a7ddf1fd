// SPDX-License-Identifier: MIT
#include "bench_streams.h"

FILE *open_null_stream(char *buffer, std::size_t buffer_bytes) {
    FILE *stream = std::fopen("NUL", "wb");
    if (stream != nullptr) {
        std::setvbuf(stream, buffer, _IOFBF, buffer_bytes);
    }
    return stream;
}

// The Windows C runtimes have no memory stream.
FILE *open_memory_stream(char *, std::size_t) { return nullptr; }
