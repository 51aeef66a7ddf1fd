// SPDX-License-Identifier: MIT
// Blue, green, red, then an unused byte: whole bytes in the reverse order of a triplet.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Blue:8 Green:8 Red:8 Unused:8";
    static constexpr int entry_size = 4;
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return ((entry >> 16) & 0xFF) | (entry & 0xFF00) | ((entry & 0xFF) << 16);
    }
};

}  // namespace

#endif
