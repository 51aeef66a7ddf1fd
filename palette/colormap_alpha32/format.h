// SPDX-License-Identifier: MIT
// Alpha, red, green, blue bytes; alpha takes no part in the colour.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Alpha:8 Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 4;
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return entry >> 8;
    }
};

}  // namespace

#endif
