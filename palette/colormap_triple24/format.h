// SPDX-License-Identifier: MIT
// Red, green, blue bytes: the entries are triplets already, so there is nothing to decode.
#ifndef PALETTE_FORMAT_H
#define PALETTE_FORMAT_H
namespace {

struct palette_format {
    static constexpr char description[] = "Red:8 Green:8 Blue:8";
    static constexpr int entry_size = 3;
};

}  // namespace

#endif
