// Records every block write that reaches one watched stream. On Linux the test executable stands
// in for the C library's fwrite (the plug-ins bind to it when they are loaded); where the
// platform does not resolve a loaded library's symbols through the executable, the probe is not
// available and records nothing, and the tests check the writes where it is.
#ifndef WRITE_PROBE_H
#define WRITE_PROBE_H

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

    // Whether this platform lets the probe see the plug-ins' writes.
    static bool available();
    const std::vector<block_write> &writes() const { return writes_; }
    // Called by the stand-in fwrite.
    static void record(FILE *stream, const block_write &write);

private:
    FILE *watched_;
    std::vector<block_write> writes_;
};

#endif
