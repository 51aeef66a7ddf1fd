#include "palette_plugin.h"

namespace {

// A big-endian word 0000 0rrr 0ggg 0bbb; each component v becomes 255 * v / 7 truncated, which
// for v from 0 to 7 is 36 v + (7 v) / 16: 0, 36, 72, 109, 145, 182, 218, 255. Integer arithmetic
// leaves the caller's floating-point settings alone.
struct word9 {
    static constexpr char description[] = "Red:3 Green:3 Blue:3";
    static constexpr int entry_size = 2;
    // The lane holds the first byte (.... .rrr) in its low half and the second (.ggg .bbb) in
    // its high half, where blue is already in place.
    template <class Lanes>
    static Lanes decode(Lanes entry) {
        const Lanes v = (entry & 0x70007) | ((entry >> 12) & 0x700);
        // Each component has a byte of its own and no product carries into the next byte.
        return v * 36 + (((v * 7) >> 4) & 0x030303);
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<word9>(block); }
