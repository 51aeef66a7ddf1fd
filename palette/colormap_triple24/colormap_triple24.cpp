#include "palette_plugin.h"

namespace {

struct triple24 {
    static constexpr char description[] = "Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 3;
    template <class Lanes>
    static Lanes decode(Lanes entry) {
        return entry;
    }
};

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { serve_palette<triple24>(block); }
