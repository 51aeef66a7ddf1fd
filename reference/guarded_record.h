// SPDX-License-Identifier: MIT
// A record with guard bytes behind it, every byte starting from a pattern, that names the first
// byte a call changed outside the fields it may write.
#ifndef GUARDED_RECORD_H
#define GUARDED_RECORD_H

#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>

#include "process_block.h"

class guarded_record {
public:
    static constexpr std::size_t guard = 64;
    explicit guarded_record(unsigned char seed = 0x5A) {
        for (std::size_t i = 0; i < sizeof bytes_; ++i) {
            bytes_[i] = static_cast<unsigned char>(seed ^ (i * 29));
        }
        settle();
    }
    process_block &block() { return *reinterpret_cast<process_block *>(bytes_); }
    // Takes the current bytes as those that a call may not change.
    void settle() { std::memcpy(before_, bytes_, sizeof bytes_); }
    // The first byte a call changed outside [from, to) and outside `error`, described; empty if none.
    std::string changed_outside(std::size_t from = 0, std::size_t to = 0) const {
        const std::size_t error = offsetof(process_block, error);
        for (std::size_t i = 0; i < sizeof bytes_; ++i) {
            const bool allowed = (i >= from && i < to) || (i >= error && i < error + 4);
            if (!allowed && bytes_[i] != before_[i]) {
                std::ostringstream where;
                where << "byte " << i << (i >= sizeof(process_block) ? " (behind the record's end)" : " of the record")
                      << " changed from " << int(before_[i]) << " to " << int(bytes_[i]);
                return where.str();
            }
        }
        return {};
    }

private:
    alignas(8) unsigned char bytes_[sizeof(process_block) + guard];
    unsigned char before_[sizeof(process_block) + guard];
};

#endif
