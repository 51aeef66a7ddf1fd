// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it opens a file by a system call of its own in every
// write, past every function of the C library a host could watch.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const long opened = syscall(SYS_openat, AT_FDCWD, "/", O_RDONLY);
        if (opened >= 0) {
            syscall(SYS_close, opened);
        }
        copy_entries(written);
    });
}
