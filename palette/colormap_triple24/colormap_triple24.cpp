#include "palette_plugin.h"

namespace {

// Entries are red, green, blue bytes already, so there is nothing to decode.
struct triple24 {
    static constexpr char description[] = "Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 3;
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<triple24>(block); }
