// SPDX-License-Identifier: MIT
#include "iff/colour_cycles.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "iff/iff_reader.h"

namespace {

// Turns a picture's colour cycle chunks into lists of cells, then works out the palette at a given
// time and the times at which it changes. The chunk kinds are parsed into one shape, so the later
// steps need not tell them apart. active_cycles drops cycles without cells, and cycled_palette and
// schedule_cycles rely on that, as they divide by the step time or the length of a round. Palettes
// are computed afresh from the starting registers, so times can be asked for in any order.
constexpr std::uint32_t active_flag = 1;
constexpr std::uint32_t reverse_flag = 2;

// A step's microseconds at a rate of 16384 for 60 steps a second, rounded.
std::uint64_t step_of_rate(std::uint32_t rate) {
    // Adding half the divisor rounds to the nearest: rate 16384 gives 16667. The rate must not be
    // 0, which the callers check first.
    return (std::uint64_t{16384} * 1000000 + 30 * std::uint64_t{rate}) / (60 * std::uint64_t{rate});
}

// Both ends are included, so 4 to 7 gives four cells. Reversing the list is enough to turn the
// direction, as contents move along the list: 7, 6, 5, 4 hands register 7's colour to register 6.
std::vector<colour_cycle::cell> register_cells(unsigned first, unsigned last, bool backwards) {
    std::vector<colour_cycle::cell> cells;
    for (unsigned index = first; index <= last; ++index) {
        cells.push_back({true, static_cast<unsigned char>(index), {}});
    }
    if (backwards) {
        std::reverse(cells.begin(), cells.end());
    }
    return cells;
}

// A cycle from one chunk, with no cells where it moves nothing.
colour_cycle cycle_of(const std::string &id, const std::vector<unsigned char> &bytes) {
    colour_cycle cycle{{}, 0};
    if (id == "CRNG" && bytes.size() >= 8) {
        const std::uint32_t rate = big_endian(&bytes[2], 2), flags = big_endian(&bytes[4], 2);
        if ((flags & active_flag) != 0 && rate > 0 && bytes[6] < bytes[7]) {
            cycle = {register_cells(bytes[6], bytes[7], (flags & reverse_flag) != 0), step_of_rate(rate)};
        }
    } else if (id == "CCRT" && bytes.size() >= 12) {
        const auto direction = static_cast<std::int16_t>(big_endian(&bytes[0], 2));
        const std::uint64_t step = std::uint64_t{big_endian(&bytes[4], 4)} * 1000000 + big_endian(&bytes[8], 4);
        if (direction != 0 && step > 0 && bytes[2] < bytes[3]) {
            cycle = {register_cells(bytes[2], bytes[3], direction < 0), step};
        }
    } else if (id == "DRNG" && bytes.size() >= 8) {
        const std::uint32_t rate = big_endian(&bytes[2], 2), flags = big_endian(&bytes[4], 2);
        const std::size_t colours = bytes[6], registers = bytes[7];
        // The size check covers both tables before an entry is read, and a rate of 0 must leave
        // here because step_of_rate divides by it.
        if ((flags & active_flag) == 0 || rate == 0 || bytes.size() < 8 + 4 * colours + 2 * registers) {
            return cycle;
        }
        // The map sorts the cells by number whatever their order in the chunk. A cell given twice
        // keeps its later entry, so a register replaces a colour.
        std::map<unsigned, colour_cycle::cell> by_cell;
        for (std::size_t k = 0; k < colours; ++k) {
            const unsigned char *at = &bytes[8 + 4 * k];
            by_cell[at[0]] = {false, 0, {at[1], at[2], at[3]}};
        }
        for (std::size_t k = 0; k < registers; ++k) {
            const unsigned char *at = &bytes[8 + 4 * colours + 2 * k];
            by_cell[at[0]] = {true, at[1], {}};
        }
        bool has_register = false;
        for (const auto &[number, cell] : by_cell) {
            if (number >= bytes[0] && number <= bytes[1]) {
                cycle.cells.push_back(cell);
                has_register = has_register || cell.is_register;
            }
        }
        if (cycle.cells.size() < 2 || !has_register) {
            cycle.cells.clear();
        }
        cycle.microseconds_a_step = step_of_rate(rate);
    }
    return cycle;
}

}  // namespace

std::vector<colour_cycle> active_cycles(const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks) {
    std::vector<colour_cycle> cycles;
    for (const auto &[id, bytes] : chunks) {
        colour_cycle cycle = cycle_of(id, bytes);
        if (!cycle.cells.empty()) {
            cycles.push_back(std::move(cycle));
        }
    }
    return cycles;
}

std::vector<unsigned char> cycled_palette(const std::vector<unsigned char> &registers, const std::vector<colour_cycle> &cycles,
                                          std::uint64_t microseconds) {
    std::vector<unsigned char> palette = registers;
    for (const colour_cycle &cycle : cycles) {
        const std::size_t count = cycle.cells.size();
        const std::size_t steps = static_cast<std::size_t>(microseconds / cycle.microseconds_a_step % count);
        // What each cell holds at the start: its register's colour, or its own.
        std::vector<std::array<unsigned char, 3>> held(count);
        for (std::size_t k = 0; k < count; ++k) {
            const colour_cycle::cell &cell = cycle.cells[k];
            const std::size_t at = 3 * std::size_t{cell.index};
            // Read from the starting registers, not the palette being built, so an earlier cycle
            // does not change what a later one moves. A register past the end counts as black.
            held[k] = cell.is_register ? (at + 2 < registers.size()
                                              ? std::array<unsigned char, 3>{registers[at], registers[at + 1], registers[at + 2]}
                                              : std::array<unsigned char, 3>{0, 0, 0})
                                       : cell.colour;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const colour_cycle::cell &cell = cycle.cells[k];
            const std::size_t at = 3 * std::size_t{cell.index};
            if (cell.is_register && at + 2 < palette.size()) {
                // Adding count keeps the unsigned subtraction from wrapping. With 4 cells after 1
                // step, cell 0 shows what cell 3 held.
                const std::array<unsigned char, 3> &shown = held[(k + count - steps) % count];
                std::copy(shown.begin(), shown.end(), palette.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
    }
    return palette;
}

cycle_schedule schedule_cycles(const std::vector<colour_cycle> &cycles, std::size_t most_frames,
                               std::uint64_t most_microseconds) {
    cycle_schedule schedule{{}, 1, false};
    for (const colour_cycle &cycle : cycles) {
        const std::uint64_t round = cycle.cells.size() * cycle.microseconds_a_step;
        const std::uint64_t common = std::gcd(schedule.period_microseconds, round);
        // The period grows as a least common multiple, and dividing first keeps the product from
        // overflowing. Rounds of 66668 and 100002 share 33334, which gives 2 x 100002 = 200004.
        if (schedule.period_microseconds / common > most_microseconds / round) {
            schedule.period_microseconds = 0;  // beyond the limit
            break;
        }
        schedule.period_microseconds = schedule.period_microseconds / common * round;
    }
    std::uint64_t end = schedule.period_microseconds;
    if (end == 0 || end > most_microseconds) {
        end = most_microseconds, schedule.cut = true;
    }
    const auto centiseconds_at = [](std::uint64_t microseconds) { return (microseconds + 5000) / 10000; };
    std::vector<std::uint64_t> starts;  // of the frames, microseconds
    for (std::uint64_t now = 0; now < end;) {
        // With steps of 4167, times 0 and 4167 both round to centisecond 0, so the frame moves to
        // 4167; 8334 rounds to 1 and opens a new frame.
        if (!starts.empty() && centiseconds_at(now) == centiseconds_at(starts.back())) {
            starts.back() = now;  // in the same centisecond: the later palette stands
        } else if (starts.size() == most_frames) {
            end = now, schedule.cut = true;
            break;
        } else {
            starts.push_back(now);
        }
        std::uint64_t next = end;
        for (const colour_cycle &cycle : cycles) {
            // The first multiple of the step after now, even where now is one itself, so time
            // moves on with each turn and the loop ends.
            next = std::min(next, (now / cycle.microseconds_a_step + 1) * cycle.microseconds_a_step);
        }
        now = next;
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::uint64_t until = k + 1 < starts.size() ? starts[k + 1] : end;
        // Subtracting rounded times keeps rounding errors from adding up: steps of 16667 last 2, 1
        // and 2 centiseconds. The clamp gives 1 to a last frame that ends in its own centisecond.
        const std::uint64_t shown = centiseconds_at(until) - centiseconds_at(starts[k]);
        schedule.frames.push_back({starts[k], static_cast<std::uint16_t>(std::clamp<std::uint64_t>(shown, 1, 65535))});
    }
    return schedule;
}
