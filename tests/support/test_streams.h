// SPDX-License-Identifier: MIT
// Streams for the plug-ins to write to: one that keeps everything, and one that calls back.
#ifndef TEST_STREAMS_H
#define TEST_STREAMS_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

// A temporary file stream whose contents can be read back at any time.
class captured_stream {
public:
    captured_stream();
    ~captured_stream();
    captured_stream(const captured_stream &) = delete;
    captured_stream &operator=(const captured_stream &) = delete;

    FILE *stream() const { return stream_; }
    std::vector<unsigned char> contents() const;

private:
    FILE *stream_;
};

// An unbuffered stream that keeps what is written and calls `on_write` with the bytes of each
// write as it reaches the stream, before it returns to the writer: a host that acts during a
// plug-in's call. Where the platform cannot make such a stream it is not available, and the
// tests that need it are skipped.
class calling_stream {
public:
    static bool available();
    explicit calling_stream(std::function<void(std::size_t bytes)> on_write);
    ~calling_stream();
    calling_stream(const calling_stream &) = delete;
    calling_stream &operator=(const calling_stream &) = delete;

    FILE *stream() const { return stream_; }
    const std::vector<unsigned char> &contents() const { return contents_; }

    // What the platform's stream calls; not for the tests.
    void written(const unsigned char *bytes, std::size_t count);

private:
    std::function<void(std::size_t bytes)> on_write_;
    std::vector<unsigned char> contents_;
    FILE *stream_ = nullptr;
};

// A temporary file stream of its own (the test ends where none can be opened), and what has been
// written to one so far.
FILE *temporary_file();
std::vector<unsigned char> stream_contents(FILE *stream);

#endif
