// A picture plug-in that breaks the contract: it writes each line correctly, but from a static
// buffer that it copies the line into first, so that calls on two threads at once mix their
// lines.
#include <cstdio>

#include "picture_lines.h"

namespace {

unsigned char line_copy[1 << 16];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        // A byte at a time and a while before the write, so that another call's copy is caught
        // in between.
        for (std::size_t k = 0; k < length; ++k) {
            static_cast<volatile unsigned char *>(line_copy)[k] = line[k];
        }
        volatile int waited = 0;
        for (int wait = 0; wait < 2000; ++wait) {
            waited = wait;
        }
        return std::fwrite(line_copy, 1, length, written.output) == length;
    });
}
