// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it steps through the source by the entry_size that the
// host's CMD_ENTRY_SIZE left in the record, where that looks like an entry size.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char staging[768];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:8 Green:8 Blue:8");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 3;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
        const std::int32_t stride = block->entry_size >= 1 && block->entry_size <= 64 ? block->entry_size : 3;
        for (std::int32_t entry = 0; entry < block->entry_count; ++entry) {
            std::memcpy(staging + 3 * entry, block->data + stride * entry, 3);
        }
        block->error = std::fwrite(staging, 1, bytes, block->output) != bytes;
    }
}
