// SPDX-License-Identifier: MIT
// A record laid out by the contract's table of offsets, independently of the header's struct,
// with guard bytes behind it. Every byte starts with a position-dependent pattern, so any
// byte a plug-in writes where it may not is found.
#ifndef RECORD_IMAGE_H
#define RECORD_IMAGE_H

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

struct record_field {
    const char *name;
    std::size_t offset;
    std::size_t width;
};

namespace record_layout {

constexpr bool narrow = sizeof(void *) == 4;
constexpr std::size_t pointer = sizeof(void *);

constexpr record_field command{"command", 0, 4};
constexpr record_field data{"data", narrow ? 4 : 8, pointer};
constexpr record_field host_private1{"host_private1", narrow ? 8 : 16, 3};
constexpr record_field description{"description", narrow ? 11 : 19, 261};
constexpr record_field output{"output", narrow ? 272 : 280, pointer};
constexpr record_field line_bytes{"line_bytes", narrow ? 276 : 288, 4};
constexpr record_field host_private2{"host_private2", narrow ? 280 : 292, 4};
constexpr record_field rows{"rows", narrow ? 284 : 296, 4};
constexpr record_field planes{"planes", narrow ? 288 : 300, 4};
constexpr record_field picture_size{"picture_size", narrow ? 292 : 304, 4};
constexpr record_field entry_size{"entry_size", narrow ? 296 : 308, 4};
constexpr record_field entry_count{"entry_count", narrow ? 300 : 312, 4};
constexpr record_field line_gap{"line_gap", narrow ? 304 : 316, 4};
constexpr record_field error{"error", narrow ? 308 : 320, 4};

constexpr std::size_t size = narrow ? 312 : 328;

}  // namespace record_layout

class record_image {
public:
    static constexpr std::size_t guard_bytes = 64;
    using bytes_type = std::array<unsigned char, record_layout::size + guard_bytes>;

    record_image() {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            bytes_[i] = static_cast<unsigned char>(0xA5 ^ (i * 37));
        }
    }

    void *address() { return bytes_.data(); }
    const bytes_type &bytes() const { return bytes_; }

    void set(const record_field &field, std::int32_t value) { std::memcpy(&bytes_[field.offset], &value, 4); }
    std::int32_t get(const record_field &field) const {
        std::int32_t value;
        std::memcpy(&value, &bytes_[field.offset], 4);
        return value;
    }
    void set_pointer(const record_field &field, const void *value) { std::memcpy(&bytes_[field.offset], &value, sizeof value); }
    std::string text(const record_field &field) const {
        const char *start = reinterpret_cast<const char *>(&bytes_[field.offset]);
        return std::string(start, strnlen(start, field.width));
    }

    // Every byte outside `writable` (guard bytes included) equals its value in `before`.
    testing::AssertionResult unchanged_except(const bytes_type &before, std::initializer_list<record_field> writable) const {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            bool may_change = false;
            for (const record_field &field : writable) {
                may_change = may_change || (i >= field.offset && i < field.offset + field.width);
            }
            if (!may_change && bytes_[i] != before[i]) {
                return testing::AssertionFailure() << "byte " << i << " of the record changed from " << int(before[i]) << " to "
                                                   << int(bytes_[i]) << (i >= record_layout::size ? " (behind the record)" : "");
            }
        }
        return testing::AssertionSuccess();
    }

private:
    alignas(8) bytes_type bytes_;
};

#endif
