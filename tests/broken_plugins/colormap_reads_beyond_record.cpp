// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads the byte behind the record's end in every call.
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char staging[768];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    // As if the record had one more field.
    const volatile unsigned char beyond = reinterpret_cast<const unsigned char *>(block)[sizeof(process_block)];
    static_cast<void>(beyond);
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:8 Green:8 Blue:8");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 3;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
        std::memcpy(staging, block->data, bytes);
        block->error = std::fwrite(staging, 1, bytes, block->output) != bytes;
    }
}
