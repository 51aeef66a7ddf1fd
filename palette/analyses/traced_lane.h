// SPDX-License-Identifier: MIT
// A lane that a decoder runs on at compile time, so that the shuffling paths can tell what kind
// of decoder a format has. For each bit of the lane it holds the entry bits that the bit may
// depend on; a bit that depends on none is 0. While only &, | and shifts have touched it, that is
// exact: the bit is the OR of those entry bits. A product mixes bits, and after one the sets are
// bounds, which is all that a proof of what a bit does not depend on needs.
#ifndef TRACED_LANE_H
#define TRACED_LANE_H

#include <cstdint>

namespace {

struct traced_lane {
    std::uint32_t from[32] = {};
    bool moved_only = true;
};

// The entry itself: each bit is its own.
constexpr traced_lane traced_entry() {
    traced_lane entry{};
    for (int bit = 0; bit < 32; ++bit) {
        entry.from[bit] = std::uint32_t{1} << bit;
    }
    return entry;
}

// The entry bits that lane bits `first` to `first + count - 1` may depend on.
constexpr std::uint32_t depends_on(const traced_lane &lane, int first, int count) {
    std::uint32_t bits = 0;
    for (int bit = first; bit < first + count; ++bit) {
        bits |= lane.from[bit];
    }
    return bits;
}

constexpr traced_lane operator&(traced_lane lane, std::uint32_t mask) {
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask >> bit & 1) == 0) {
            lane.from[bit] = 0;
        }
    }
    return lane;
}
constexpr traced_lane operator|(traced_lane lane, const traced_lane &other) {
    for (int bit = 0; bit < 32; ++bit) {
        lane.from[bit] |= other.from[bit];
    }
    lane.moved_only = lane.moved_only && other.moved_only;
    return lane;
}
constexpr traced_lane operator<<(const traced_lane &lane, int bits) {
    traced_lane moved{};
    moved.moved_only = lane.moved_only;
    for (int bit = bits; bit < 32; ++bit) {
        moved.from[bit] = lane.from[bit - bits];
    }
    return moved;
}
constexpr traced_lane operator>>(const traced_lane &lane, int bits) {
    traced_lane moved{};
    moved.moved_only = lane.moved_only;
    for (int bit = 0; bit + bits < 32; ++bit) {
        moved.from[bit] = lane.from[bit + bits];
    }
    return moved;
}
// The largest value that lane bits `first` to `first + count - 1` can hold: a bit that depends
// on no entry bit is 0.
constexpr std::uint64_t largest(const traced_lane &lane, int first, int count) {
    std::uint64_t value = 0;
    for (int bit = first; bit < first + count; ++bit) {
        value |= std::uint64_t{lane.from[bit] != 0} << (bit - first);
    }
    return value;
}

// A bit of a product depends on the bits at or below it (of the whole lane, as one lane
// multiplies; the vector lanes multiply each half, which depends on less), and is 0 above the
// largest product.
constexpr traced_lane operator*(const traced_lane &lane, std::uint16_t factor) {
    traced_lane product{};
    product.moved_only = false;
    const std::uint64_t most = largest(lane, 0, 32) * factor;
    for (int bit = 0; bit < 32; ++bit) {
        product.from[bit] = (most >> bit) != 0 ? depends_on(lane, 0, bit + 1) : 0;
    }
    return product;
}
// Each half of the upper products depends on the whole half that it came from, and is 0 above
// the largest upper product.
constexpr traced_lane upper_products(const traced_lane &lane, std::uint16_t factor) {
    traced_lane product{};
    product.moved_only = false;
    for (int bit = 0; bit < 32; ++bit) {
        const int half = bit < 16 ? 0 : 16;
        const std::uint64_t most = largest(lane, half, 16) * factor;
        product.from[bit] = (most >> (16 + bit - half)) != 0 ? depends_on(lane, half, 16) : 0;
    }
    return product;
}

}  // namespace

#endif
