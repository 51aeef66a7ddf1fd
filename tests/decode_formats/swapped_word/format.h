// SPDX-License-Identifier: MIT
// Two bytes, green then red, and blue as red again: whole bytes of a 2-byte entry, one of them twice.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Green:8 Red:8";
    static constexpr int entry_size = 2;
    // The lane holds the first byte in bits 8 to 15 and the second in bits 24 to 31.
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return ((entry >> 24) & 0xFF) | (entry & 0xFF00) | ((entry >> 8) & 0xFF0000);
    }
};

}  // namespace

#endif
