// A stream into memory, for the output of a plug-in that the host wants to look at.
#ifndef MEMORY_STREAM_H
#define MEMORY_STREAM_H

#include <cstddef>
#include <cstdio>
#include <vector>

class memory_stream {
public:
    memory_stream();
    ~memory_stream();
    memory_stream(const memory_stream &) = delete;
    memory_stream &operator=(const memory_stream &) = delete;

    FILE *stream() const { return stream_; }
    // Closes the stream and hands over what was written to it.
    std::vector<unsigned char> take();

private:
    char *buffer_ = nullptr;
    std::size_t size_ = 0;
    FILE *stream_;
};

#endif
