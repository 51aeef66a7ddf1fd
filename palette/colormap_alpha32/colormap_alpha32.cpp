#include "palette_plugin.h"

namespace {

struct alpha32 {
    static constexpr char description[] = "Alpha:8 Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 4;
    // Alpha leads and takes no part in the colour.
    static void decode(const unsigned char *entry, unsigned char *triplet) {
        triplet[0] = entry[1];
        triplet[1] = entry[2];
        triplet[2] = entry[3];
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<alpha32>(block); }
