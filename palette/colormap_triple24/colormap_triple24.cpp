#include "palette_plugin.h"

namespace {

struct triple24 {
    static constexpr char description[] = "Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 3;
    static void decode(const unsigned char *entry, unsigned char *triplet) {
        triplet[0] = entry[0];
        triplet[1] = entry[1];
        triplet[2] = entry[2];
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<triple24>(block); }
