// SPDX-License-Identifier: MIT
// What the fuzzers share besides the guarded record: reading numbers from the input, and
// reporting a finding.
#ifndef FUZZ_RECORD_H
#define FUZZ_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guarded_record.h"

// Reads the fuzz input front to back; past its end every read gives zeros.
class fuzz_input {
public:
    fuzz_input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::int32_t int32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | byte();
        }
        return static_cast<std::int32_t>(value);
    }
    // Mostly values near the interesting range, sometimes any 32-bit value.
    std::int32_t count(std::int32_t around) {
        const std::uint8_t mode = byte();
        const std::int32_t raw = int32();
        return mode % 4 == 0 ? raw : static_cast<std::int32_t>(raw % (around + 1));
    }
    const std::uint8_t *rest() const { return data_ + offset_; }
    std::size_t rest_size() const { return size_ - (offset_ < size_ ? offset_ : size_); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

[[noreturn]] inline void finding(const char *what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

#endif
