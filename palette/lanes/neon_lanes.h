// SPDX-License-Identifier: MIT
// Four entries as the four 32-bit lanes of a NEON register, with the operations the decoders use
// (the lane layout of one_lane.h), and the stores that turn lanes into triplets: NEON stores
// three byte vectors interleaved, eight triplets in one instruction.
#ifndef NEON_LANES_H
#define NEON_LANES_H

#include <arm_neon.h>

#include <cstdint>

namespace {

struct four_lanes {
    uint32x4_t lanes;
};

inline four_lanes operator&(four_lanes a, std::uint32_t mask) { return {vandq_u32(a.lanes, vdupq_n_u32(mask))}; }
inline four_lanes operator|(four_lanes a, four_lanes b) { return {vorrq_u32(a.lanes, b.lanes)}; }
// Each 16-bit half times `factor`, keeping the low 16 bits of each product.
inline four_lanes operator*(four_lanes a, std::uint16_t factor) {
    return {vreinterpretq_u32_u16(vmulq_n_u16(vreinterpretq_u16_u32(a.lanes), factor))};
}
// Each 16-bit half times `factor`, keeping the upper 16 bits of each product.
inline four_lanes upper_products(four_lanes a, std::uint16_t factor) {
    const uint16x8_t halves = vreinterpretq_u16_u32(a.lanes);
    const uint16x4_t low = vshrn_n_u32(vmull_n_u16(vget_low_u16(halves), factor), 16);
    const uint16x4_t high = vshrn_n_u32(vmull_n_u16(vget_high_u16(halves), factor), 16);
    return {vreinterpretq_u32_u16(vcombine_u16(low, high))};
}
inline four_lanes operator<<(four_lanes a, int bits) { return {vshlq_u32(a.lanes, vdupq_n_s32(bits))}; }
inline four_lanes operator>>(four_lanes a, int bits) { return {vshlq_u32(a.lanes, vdupq_n_s32(-bits))}; }

// Four entries as lanes; reads exactly their 4 * EntrySize bytes.
template <int EntrySize>
four_lanes load_four_entries(const unsigned char *entries) {
    static_assert(EntrySize == 2 || EntrySize == 4, "decoded entries of 2 or 4 bytes");
    if constexpr (EntrySize == 4) {
        return {vreinterpretq_u32_u8(vld1q_u8(entries))};
    } else {
        // Each byte into the high byte of a 16-bit half: zeros and bytes interleaved.
        const uint8x8x2_t zipped = vzip_u8(vdup_n_u8(0), vld1_u8(entries));
        return {vreinterpretq_u32_u8(vcombine_u8(zipped.val[0], zipped.val[1]))};
    }
}

// Eight triplets (24 bytes) from two sets of four lanes: each component's bytes narrowed out of
// the lanes, then stored interleaved.
inline void store_eight_triplets(unsigned char *triplets, four_lanes first, four_lanes second) {
    const uint16x8_t low_halves = vcombine_u16(vmovn_u32(first.lanes), vmovn_u32(second.lanes));
    const uint16x8_t high_halves =
        vcombine_u16(vmovn_u32(vshrq_n_u32(first.lanes, 16)), vmovn_u32(vshrq_n_u32(second.lanes, 16)));
    uint8x8x3_t components;
    components.val[0] = vmovn_u16(low_halves);
    components.val[1] = vshrn_n_u16(low_halves, 8);
    components.val[2] = vmovn_u16(high_halves);
    vst3_u8(triplets, components);
}

// Sixteen triplets (48 bytes) as they are.
inline void copy_sixteen_triplets(unsigned char *triplets, const unsigned char *entries) {
    for (int offset = 0; offset < 48; offset += 16) {
        vst1q_u8(triplets + offset, vld1q_u8(entries + offset));
    }
}

}  // namespace

#endif
