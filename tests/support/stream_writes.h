// SPDX-License-Identifier: MIT
// The block writes that a test's plug-in makes to one stream, as the host library's write
// counter sees them: on Linux through the test program's stand-in fwrite, on Windows through
// the plug-in's import of fwrite. The project's plug-ins import fwrite by name, so their writes
// are always counted, and a test asserts that they were.
#ifndef STREAM_WRITES_H
#define STREAM_WRITES_H

#include <cstdio>
#include <vector>

#include "loaded_plugin.h"
#include "write_counter.h"

class stream_writes {
public:
    stream_writes(const loaded_plugin &plugin, FILE *stream) : counter_(plugin.library()), stream_(stream) {}

    bool counted() const { return counter_.counting(); }
    // Every write to the stream since the counter started.
    const std::vector<block_write> &writes() {
        for (const block_write &each : counter_.take(stream_)) {
            writes_.push_back(each);
        }
        return writes_;
    }

private:
    write_counter counter_;
    FILE *stream_;
    std::vector<block_write> writes_;
};

#endif
