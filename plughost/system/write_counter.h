// Counts the block writes (fwrite) that a loaded plug-in makes, stream by stream, so that
// validate can check "one block write" a palette and one a line. On Linux plughost itself stands
// in for the C library's fwrite, which the plug-ins bind to when they are loaded; on Windows the
// plug-in's import of fwrite is pointed at a counting stand-in while the counter lives. Each
// platform has its own file. One counter at a time.
#ifndef WRITE_COUNTER_H
#define WRITE_COUNTER_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "plugin_library.h"

struct counted_write {
    std::size_t element_size;
    std::size_t count;
};

class write_counter {
public:
    explicit write_counter(const plugin_library &library);
    ~write_counter();
    write_counter(const write_counter &) = delete;
    write_counter &operator=(const write_counter &) = delete;

    // Whether the plug-in's writes are seen (on Windows: whether it imports fwrite by name).
    bool counting() const { return counting_; }
    // The writes to `stream` since the last call, which are then forgotten.
    std::vector<counted_write> take(FILE *stream);

    // Called by the stand-in fwrite.
    static void record(FILE *stream, std::size_t element_size, std::size_t count);

private:
    static write_counter *active_;  // the counter that record() fills, if any
    bool counting_ = false;
    struct seen {
        FILE *stream;
        counted_write write;
    };
    std::vector<seen> writes_;
};

#endif
