// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it passes each byte through floating point in a way that
// depends on the rounding mode in force.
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
        for (std::size_t k = 0; k < bytes; ++k) {
            // b - 0.25 rounded to a whole number in the current rounding mode (the sum stored as a
            // double, also where the processor computes with more digits): b only when rounding to
            // nearest or up.
            const volatile double sum = (block->data[k] - 0.25) + 0x1p52;
            staging[k] = static_cast<unsigned char>(sum - 0x1p52);
        }
        block->error = std::fwrite(staging, 1, bytes, block->output) != bytes;
    }
}
