// SPDX-License-Identifier: MIT
// A big-endian word 0000 bbbb gggg rrrr; each nibble v becomes 17 * v. Products, and components in
// another order than the members': nibble tables still decode it.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Blue:4 Green:4 Red:4";
    static constexpr int entry_size = 2;
    // The lane holds the first byte in bits 8 to 15 and the second in bits 24 to 31.
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return ((entry >> 24) & 0xF) * 17 | ((((entry >> 28) & 0xF) * 17) << 8) | ((((entry >> 8) & 0xF) * 17) << 16);
    }
};

}  // namespace

#endif
