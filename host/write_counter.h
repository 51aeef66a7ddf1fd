// SPDX-License-Identifier: MIT
// Sees every block write (fwrite) that a loaded plug-in makes, stream by stream, so that a host
// can check "one block write" a palette and one a line: validate does, and so do the tests. On
// Linux the program stands in for the C library's fwrite, which the plug-ins bind to when they
// are loaded (a program that links plugin_write_counter exports it); on Windows the plug-in's
// import of fwrite is pointed at a stand-in while the counter lives. Each platform has its own
// file. One counter at a time.
#ifndef WRITE_COUNTER_H
#define WRITE_COUNTER_H

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "plugin_library.h"

struct block_write {
    FILE *stream;
    const unsigned char *source;
    std::size_t element_size;
    std::size_t count;
    std::size_t returned;  // what the C library's fwrite returned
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
    std::vector<block_write> take(FILE *stream);
    // From now on `stream` takes only `bytes` more bytes of the plug-in's writes, as a device
    // that fills up: a write beyond them hands on the whole elements that fit, and fwrite returns
    // their count. Only where the writes are counted.
    void take_only(FILE *stream, std::size_t bytes);
    // From now on `stream` takes every write whole again.
    void take_all(FILE *stream);

    // The first write of each of the next `callers` threads that write waits, before it reaches
    // the C library, until that many threads are in a write (or a second has passed): calls on
    // several threads at once then surely meet in their writes, as they may on any machine.
    static void gather(std::size_t callers);

    // Called by the stand-in fwrite, before it hands a write on and after; between them it hands
    // on as many of the `count` elements as the stream takes.
    static void before_write();
    static std::size_t elements_taken(FILE *stream, std::size_t element_size, std::size_t count);
    static void record(const block_write &write);

private:
    static write_counter *active_;  // the counter that record() fills, if any
    bool counting_ = false;
    std::vector<block_write> writes_;
    std::vector<std::pair<FILE *, std::size_t>> bytes_left_;  // of the streams that take only so many
};

#endif
