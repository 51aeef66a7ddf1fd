// SPDX-License-Identifier: MIT
// A big-endian word rrrr rggg gggb bbbb; each component keeps its bits at the top of its byte.
// Green spans both bytes, so neither bytes nor nibbles decode it alone: the lanes do.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Red:5 Green:6 Blue:5";
    static constexpr int entry_size = 2;
    // The lane holds the first byte in bits 8 to 15 and the second in bits 24 to 31.
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        return ((entry >> 8) & 0xF8) | ((entry << 5) & 0xE000) | ((entry >> 19) & 0x1C00) | ((entry >> 5) & 0xF80000);
    }
};

}  // namespace

#endif
