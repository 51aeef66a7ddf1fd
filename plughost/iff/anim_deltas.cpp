// SPDX-License-Identifier: MIT
#include "iff/anim_deltas.h"

#include <algorithm>

#include "base/failure.h"
#include "iff/iff_reader.h"

namespace {

// Applies a DLTA chunk to a frame's planes in place. apply_delta picks one of three layouts, and
// each walks the planes, looks up a plane's offset in the table at the head of the chunk and
// leaves the plane alone where that is 0. Otherwise a delta_reader hands out values in order,
// change_column interprets them as ops, and a plane_column writes the results down the rows. A
// reader runs on from one column to the next, so columns must be taken left to right and every
// value consumed, even one for a row below the frame.
constexpr std::uint32_t xor_bit = 2;
constexpr std::uint32_t long_data_bit = 1;

// Values read from an offset of the chunk on, each of the size a column takes.
class delta_reader {
public:
    delta_reader(const std::vector<unsigned char> &delta, std::uint32_t offset, const std::string &what, std::string plane)
        : delta_(delta), at_(offset), what_(what), plane_(std::move(plane)) {}

    std::uint32_t next(std::size_t size) {
        // Checked before the read, so the position never passes the end of the chunk and a cut-off
        // list fails with the plane's name.
        if (at_ + size > delta_.size()) {
            fail(what_ + "'s DLTA ends inside the changes of " + plane_);
        }
        const std::uint32_t value = big_endian(&delta_[at_], static_cast<int>(size));
        at_ += size;
        return value;
    }

private:
    // Held by reference, as is the name below, so both must outlive the reader.
    const std::vector<unsigned char> &delta_;
    std::size_t at_;
    const std::string &what_;
    std::string plane_;
};

// A column of one plane, `size` bytes wide, written down its rows.
class plane_column {
public:
    // The column's place within a row: with lines of 40 bytes, byte 6 of plane 2 is at 2 * 40 + 6
    // = 86, and put adds whole rows to that. The plane must be one of the lines the rows hold.
    plane_column(frame_planes &frame, int plane, std::size_t byte, std::size_t size, bool exclusive_or)
        : frame_(frame), at_(static_cast<std::size_t>(plane) * frame.line_bytes + byte), size_(size),
          exclusive_or_(exclusive_or) {}

    void skip(std::uint64_t rows) { row_ += rows; }
    void put(std::uint32_t value) {
        // A row below the frame is counted but not written, so the caller can go on consuming the
        // list in step.
        if (row_ < frame_.height) {
            unsigned char *to = &frame_.rows[static_cast<std::size_t>(row_) * stride() + at_];
            for (std::size_t k = 0; k < size_; ++k) {
                // The high byte goes first: 0x1234 in a column of 2 bytes stores 0x12, then 0x34.
                const auto part = static_cast<unsigned char>(value >> (8 * (size_ - 1 - k)));
                to[k] = exclusive_or_ ? static_cast<unsigned char>(to[k] ^ part) : part;
            }
        }
        ++row_;
    }
    // `count` rows of `value`, those below the frame skipped at once.
    void repeat(std::uint32_t value, std::uint64_t count) {
        // The loop ends at the frame's last row, so a run with a count in the billions costs no
        // more than the frame's height.
        for (; count > 0 && row_ < frame_.height; --count) {
            put(value);
        }
        row_ += count;
    }

private:
    std::size_t stride() const { return static_cast<std::size_t>(frame_.lines) * frame_.line_bytes; }

    frame_planes &frame_;
    std::size_t at_;
    std::size_t size_;
    bool exclusive_or_;
    // Wider than the 32-bit skips and counts added to it, so a large one cannot wrap round to a
    // row inside the frame.
    std::uint64_t row_ = 0;
};

// Reads one 32-bit entry of the table: entry 3 takes bytes 12 to 15, so the chunk needs at least
// 16. An offset of 0 is passed on for the caller to judge; any other must lie inside the chunk.
std::uint32_t plane_offset(const std::vector<unsigned char> &delta, std::size_t entry, const std::string &what) {
    if (4 * entry + 4 > delta.size()) {
        fail(what + "'s DLTA of " + std::to_string(delta.size()) + " bytes ends inside its table of offsets");
    }
    const std::uint32_t offset = big_endian(&delta[4 * entry], 4);
    if (offset >= delta.size() && offset != 0) {
        fail(what + "'s DLTA gives offset " + std::to_string(offset) + " for plane " + std::to_string(entry % 8) +
             ", beyond its " + std::to_string(delta.size()) + " bytes");
    }
    return offset;
}

std::string plane_name(int plane) { return "plane " + std::to_string(plane); }

// The columns of a line in values of `size` bytes; a line that ends inside the last one has it
// in words.
template <typename Column>
void each_column(const frame_planes &frame, std::size_t size, Column column) {
    // With longs and lines of 42 bytes, the columns at 0 to 36 are 4 bytes wide and the one at 40
    // is 2.
    for (std::size_t byte = 0; byte < frame.line_bytes; byte += size) {
        column(byte, std::min(size, frame.line_bytes - byte));
    }
}

// A column's changes: `ops` of them, each a skip of rows, a copy of values down (where it has
// the `copy` bit) or a run (0: a count and a value), their counts and skips read by `next_op`,
// their values by `next_value`.
template <typename NextOp, typename NextValue>
void change_column(plane_column &column, std::uint32_t ops, std::uint32_t copy, NextOp next_op, NextValue next_value) {
    // Each op takes at least one value from its list, so a false number of ops ends in the
    // reader's failure at the end of the chunk.
    for (; ops > 0; --ops) {
        const std::uint32_t op = next_op();
        if (op == 0) {
            // The count is read before the value because both may come from the same list.
            const std::uint32_t count = next_op();
            column.repeat(next_value(), count);
        } else if (op & copy) {
            // The bits below the copy bit are the count: 0x83 with a copy bit of 0x80 copies 3
            // values.
            for (std::uint32_t count = op & (copy - 1); count > 0; --count) {
                column.put(next_value());
            }
        } else {
            column.skip(op);
        }
    }
}

void byte_vertical(frame_planes &frame, std::uint32_t bits, const std::vector<unsigned char> &delta, const std::string &what) {
    for (int plane = 0; plane < std::min(frame.planes, 16); ++plane) {
        const std::uint32_t offset = plane_offset(delta, static_cast<std::size_t>(plane), what);
        if (offset == 0) {
            continue;
        }
        delta_reader changes(delta, offset, what, plane_name(plane));
        const auto next = [&] { return changes.next(1); };
        for (std::size_t byte = 0; byte < frame.line_bytes; ++byte) {
            // A new column for each byte starts again at row 0, while the reader keeps its place.
            plane_column column(frame, plane, byte, 1, (bits & xor_bit) != 0);
            change_column(column, next(), 0x80, next, next);
        }
    }
}

void split_lists(frame_planes &frame, std::uint32_t bits, const std::vector<unsigned char> &delta, const std::string &what) {
    const std::size_t size = (bits & long_data_bit) != 0 ? 4 : 2;
    for (int plane = 0; plane < std::min(frame.planes, 8); ++plane) {
        const std::uint32_t ops_at = plane_offset(delta, static_cast<std::size_t>(plane), what);
        // Entries 8 to 15 locate the values of planes 0 to 7, which is why this layout handles at
        // most 8 planes.
        const std::uint32_t values_at = plane_offset(delta, static_cast<std::size_t>(plane) + 8, what);
        if (ops_at == 0) {
            continue;
        }
        delta_reader changes(delta, ops_at, what, plane_name(plane));
        delta_reader values(delta, values_at, what, plane_name(plane) + " (its values)");
        const auto next_op = [&] { return changes.next(1); };
        each_column(frame, size, [&](std::size_t byte, std::size_t width) {
            plane_column column(frame, plane, byte, width, false);
            // Ops and counts are single bytes whatever the column's width; only the values are as
            // wide as the column.
            change_column(column, next_op(), 0x80, next_op, [&] { return values.next(width); });
        });
    }
}

void wide_vertical(frame_planes &frame, std::uint32_t bits, const std::vector<unsigned char> &delta, const std::string &what) {
    const std::size_t size = (bits & long_data_bit) != 0 ? 4 : 2;
    for (int plane = 0; plane < std::min(frame.planes, 16); ++plane) {
        const std::uint32_t offset = plane_offset(delta, static_cast<std::size_t>(plane), what);
        if (offset == 0) {
            continue;
        }
        delta_reader changes(delta, offset, what, plane_name(plane));
        each_column(frame, size, [&](std::size_t byte, std::size_t width) {
            plane_column column(frame, plane, byte, width, false);
            const auto next = [&] { return changes.next(width); };
            // The copy bit is the top bit of a value of the column's width: 0x8000 for words,
            // 0x80000000 for longs. A narrower last column thus has its ops and counts narrower
            // too.
            change_column(column, next(), std::uint32_t{0x80} << (8 * (width - 1)), next, next);
        });
    }
}

}  // namespace

// Must name the same operations as the switch in apply_delta; the ANIM reader asks here first.
bool known_delta(int operation) { return operation == 5 || operation == 7 || operation == 8; }

// The frame is changed as the list is read, so a failure part way leaves the earlier changes in
// it.
void apply_delta(frame_planes &frame, int operation, std::uint32_t bits, const std::vector<unsigned char> &delta,
                 const std::string &what) {
    switch (operation) {
    case 5:
        byte_vertical(frame, bits, delta, what);
        return;
    case 7:
        split_lists(frame, bits, delta, what);
        return;
    case 8:
        wide_vertical(frame, bits, delta, what);
        return;
    default:
        fail(what + " is of ANIM operation " + std::to_string(operation) + ", which plughost does not read");
    }
}
