// Records every block write that reaches one watched stream, by standing in for the C
// library's fwrite in the test executable (the plug-ins bind to it when they are loaded).
// Only where the platform resolves a loaded library's symbols through the executable.
#ifndef WRITE_PROBE_H
#define WRITE_PROBE_H

#ifndef _WIN32
#define HAVE_WRITE_PROBE 1

#include <cstddef>
#include <cstdio>
#include <vector>

struct block_write {
    const unsigned char *source;
    std::size_t element_size;
    std::size_t count;
    std::size_t returned;
};

class write_probe {
public:
    explicit write_probe(FILE *watched);
    ~write_probe();
    write_probe(const write_probe &) = delete;
    write_probe &operator=(const write_probe &) = delete;

    const std::vector<block_write> &writes() const { return writes_; }
    // Called by the stand-in fwrite.
    static void record(FILE *stream, const block_write &write);

private:
    FILE *watched_;
    std::vector<block_write> writes_;
};

#endif
#endif
