// SPDX-License-Identifier: MIT
// Streams that a host hands to the plug-ins when it is not writing to a file of the user's: one
// that keeps what is written, one that refuses every write, and a temporary file. plughost, the
// tests, the fuzzers and the benchmark all take them from here; each platform has its own file.
#ifndef STREAMS_H
#define STREAMS_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A stream on a temporary file of its own, read and written in binary, which is gone once it is
// closed (or the program ends); nullptr with the reason in `failure`.
FILE *open_temporary_stream(std::string &failure);

// An unbuffered stream on which every write fails and writes nothing, so that each write fails
// at once; nullptr with the reason in `failure`.
FILE *open_failing_stream(std::string &failure);

// A stream whose bytes can be taken once it is closed. Where the platform has no memory stream a
// temporary file stands in. Throws std::runtime_error where neither can be opened.
class memory_stream {
public:
    memory_stream();
    ~memory_stream();
    memory_stream(const memory_stream &) = delete;
    memory_stream &operator=(const memory_stream &) = delete;

    FILE *stream() const { return stream_; }
    // Closes the stream and hands over what was written to it.
    std::vector<unsigned char> take();
    // Hands over what was written since the last such call into `bytes`, and starts again from
    // nothing, the stream still open: one stream serves many writes in turn, in the memory of
    // the largest of them. Throws std::runtime_error where the stream cannot be read back.
    void take_written(std::vector<unsigned char> &bytes);

private:
    char *buffer_ = nullptr;
    std::size_t size_ = 0;
    FILE *stream_ = nullptr;
};

#endif
