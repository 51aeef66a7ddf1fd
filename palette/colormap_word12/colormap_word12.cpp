#include "palette_plugin.h"

namespace {

// A big-endian word 0000 rrrr gggg bbbb; each nibble becomes its value times 16.
struct word12 {
    static constexpr char description[] = "Red:4 Green:4 Blue:4";
    static constexpr int entry_size = 2;
    static void decode(const unsigned char *entry, unsigned char *triplet) {
        triplet[0] = static_cast<unsigned char>(entry[0] << 4);
        triplet[1] = static_cast<unsigned char>(entry[1] & 0xF0);
        triplet[2] = static_cast<unsigned char>(entry[1] << 4);
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<word12>(block); }
