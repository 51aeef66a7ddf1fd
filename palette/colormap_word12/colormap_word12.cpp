#include "palette_plugin.h"

namespace {

// A big-endian word 0000 rrrr gggg bbbb; each nibble becomes its value times 16.
struct word12 {
    static constexpr char description[] = "Red:4 Green:4 Blue:4";
    static constexpr int entry_size = 2;
    // The lane holds the first byte (.... rrrr) low and the second (gggg bbbb) above it.
    template <class Lanes>
    static Lanes decode(Lanes entry) {
        return ((entry & 0x000F) << 4) | (entry & 0xF000) | ((entry & 0x0F00) << 12);
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<word12>(block); }
