// SPDX-License-Identifier: MIT
// A big-endian word 0000 rrrr gggg bbbb; each nibble becomes its value times 16.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Red:4 Green:4 Blue:4";
    static constexpr int entry_size = 2;
    // The lane holds the first byte (.... rrrr) in bits 8 to 15 and the second (gggg bbbb) in
    // bits 24 to 31.
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return ((entry >> 4) & 0xF000F0) | ((entry >> 16) & 0xF000);
    }
};

}  // namespace

#endif
