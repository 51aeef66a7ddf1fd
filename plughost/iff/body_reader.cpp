// SPDX-License-Identifier: MIT
#include "iff/body_reader.h"

#include <cstring>
#include <string>

#include "base/failure.h"

namespace {

// Hands out a picture's body one line at a time, copied as stored or unpacked from ByteRun1,
// through a buffer that is refilled from the file. The position in the buffer carries over between
// calls, so lines must be read in the order they are stored.
constexpr std::size_t buffer_bytes = 1 << 16;

}  // namespace

body_reader::body_reader(iff_reader &file, bool byte_run, std::uint32_t rows)
    : file_(file), byte_run_(byte_run), rows_(rows), buffer_(buffer_bytes) {}

// Overwrites the buffer, so it is called only once every byte in it is used.
bool body_reader::fill() {
    at_ = 0;
    end_ = file_.read_body(buffer_.data(), buffer_.size());
    return end_ > 0;
}

// The end is -1, which no byte value from 0 to 255 can be mistaken for.
int body_reader::next_byte() {
    if (at_ == end_ && !fill()) {
        return -1;
    }
    return buffer_[at_++];
}

// ByteRun1: a control byte n, then n + 1 bytes as they are (n 0 to 127), or one byte repeated
// 1 - n times (n -1 to -127); -128 does nothing.
void body_reader::line(unsigned char *to, std::size_t length, std::uint32_t row) {
    std::size_t filled = 0;
    const auto ends_inside = [&] {
        file_.body_ends_inside(row, rows_);
        // Clears what is left, so the caller gets a full line.
        std::memset(to + filled, 0, length - filled);
    };
    while (filled < length) {
        if (at_ == end_ && !fill()) {
            ends_inside();
            return;
        }
        if (!byte_run_) {
            const std::size_t count = std::min(length - filled, end_ - at_);
            std::memcpy(to + filled, &buffer_[at_], count);
            at_ += count;
            filled += count;
            continue;
        }
        const auto control = static_cast<signed char>(buffer_[at_++]);
        if (control == -128) {
            continue;
        }
        // Byte 0x02 gives 3 bytes to copy; byte 0xFD is -3 and gives 4 repeats.
        const std::size_t count = control >= 0 ? std::size_t(control) + 1 : std::size_t(1 - control);
        // Checked before anything is written, which keeps the writes below within the line.
        if (count > length - filled) {
            fail(file_.name() + ": its ByteRun1 data runs past the end of a line in row " + std::to_string(row) + " (" +
                 std::to_string(count) + " bytes where " + std::to_string(length - filled) + " are left)");
        }
        if (control < 0) {
            const int value = next_byte();
            if (value < 0) {
                ends_inside();
                return;
            }
            std::memset(to + filled, value, count);
            filled += count;
            continue;
        }
        // A stretch of literal bytes may straddle a refill, so it is copied in pieces.
        for (std::size_t left = count; left > 0;) {
            if (at_ == end_ && !fill()) {
                ends_inside();
                return;
            }
            const std::size_t piece = std::min(left, end_ - at_);
            std::memcpy(to + filled, &buffer_[at_], piece);
            at_ += piece;
            filled += piece;
            left -= piece;
        }
    }
}
