#include "palette_plugin.h"

namespace {

struct alpha32 {
    static constexpr char description[] = "Alpha:8 Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 4;
    // Alpha leads and takes no part in the colour.
    template <class Lanes>
    static Lanes decode(Lanes entry) {
        return entry >> 8;
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<alpha32>(block); }
