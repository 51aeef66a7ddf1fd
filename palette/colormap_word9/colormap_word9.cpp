#include "palette_plugin.h"

namespace {

// A big-endian word 0000 0rrr 0ggg 0bbb; each component v becomes 255 * v / 7 truncated.
// A table keeps the caller's floating-point settings out of it altogether.
constexpr unsigned char scaled[8] = {0, 36, 72, 109, 145, 182, 218, 255};

struct word9 {
    static constexpr char description[] = "Red:3 Green:3 Blue:3";
    static constexpr int entry_size = 2;
    static void decode(const unsigned char *entry, unsigned char *triplet) {
        triplet[0] = scaled[entry[0] & 7];
        triplet[1] = scaled[(entry[1] >> 4) & 7];
        triplet[2] = scaled[entry[1] & 7];
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<word9>(block); }
