// SPDX-License-Identifier: MIT
// The colour cycles that Amiga paint programs stored with a picture, and the palettes they give
// in time. CRNG (Deluxe Paint): registers low to high, stepping at `rate` (16384 = 60 steps a
// second) when its flags say active, towards higher registers or with RNG_REVERSE lower ones.
// CCRT (Graphicraft): registers start to end, forwards (1) or backwards (-1), a step every
// seconds plus microseconds. DRNG (Deluxe Paint IV): cells min to max, each a register or a
// colour of its own, whose contents move on a cell a step (cells that hold neither are passed
// over). In every kind a register shows what its cell holds.
#ifndef COLOUR_CYCLES_H
#define COLOUR_CYCLES_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct colour_cycle {
    struct cell {
        bool is_register;
        unsigned char index;                  // the register, where it is one
        std::array<unsigned char, 3> colour;  // red, green, blue, where it is no register
    };
    std::vector<cell> cells;            // in the order the contents move: each step to the next, the last to the first
    std::uint64_t microseconds_a_step;  // more than 0
};

// The cycles of the chunks (iff_chunks::cycles) that would move anything: active, with a rate,
// two cells or more and a register among them; in the file's order.
std::vector<colour_cycle> active_cycles(const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks);

// The palette at `microseconds` from the start: `registers` (triplets) with every cycle's steps
// taken, a later cycle's registers over an earlier one's.
std::vector<unsigned char> cycled_palette(const std::vector<unsigned char> &registers, const std::vector<colour_cycle> &cycles,
                                          std::uint64_t microseconds);

// The frames of an animation of the cycles: when each palette is shown (microseconds from the
// start) and for how long (centiseconds, GIF's unit; steps that fall in one centisecond make one
// frame). It lasts until every cycle is back where it began together, or `most_microseconds` or
// `most_frames`, whichever comes first; `cut` says whether a limit ended it.
struct cycle_frame {
    std::uint64_t microseconds;
    std::uint16_t centiseconds;
};
struct cycle_schedule {
    std::vector<cycle_frame> frames;
    std::uint64_t period_microseconds;  // until all are back together; 0 where it passes the limit
    bool cut = false;
};
cycle_schedule schedule_cycles(const std::vector<colour_cycle> &cycles, std::size_t most_frames, std::uint64_t most_microseconds);

#endif
