// SPDX-License-Identifier: MIT
// A big-endian word 0000 0rrr 0ggg 0bbb; each component v becomes 255 * v / 7 truncated:
// 0, 36, 72, 109, 145, 182, 218, 255. That is also v * 9326 / 256 truncated for every v from 0
// to 7, which products of 16-bit halves reach without division; integer arithmetic leaves the
// caller's floating-point settings alone.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Red:3 Green:3 Blue:3";
    static constexpr int entry_size = 2;
    static constexpr unsigned short scale = 9326;
    // The lane holds the first byte (.... .rrr) in bits 8 to 15 and the second (.ggg .bbb) in
    // bits 24 to 31.
    template <class Lanes>
    static constexpr Lanes decode(Lanes entry) {
        // Red and blue lie in the high bytes of their halves, and their upper products land in
        // the low bytes, where red and blue belong.
        const Lanes red_blue = upper_products(entry & 0x07000700, scale);
        // Green alone in the low half: the high byte of its product is the scaled value.
        const Lanes green = (((entry >> 28) & 0x7) * scale) & 0xFF00;
        return red_blue | green;
    }
};

}  // namespace

#endif
