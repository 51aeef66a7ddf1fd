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

// The field of the record that holds byte `offset`, or null for a byte between fields.
inline const char *record_field_at(std::size_t offset) {
#define RECORD_FIELD(name) \
    { #name, offsetof(process_block, name), sizeof(process_block::name) }
    static constexpr struct {
        const char *name;
        std::size_t offset, size;
    } fields[] = {RECORD_FIELD(command),  RECORD_FIELD(data),         RECORD_FIELD(host_private1), RECORD_FIELD(description),
                  RECORD_FIELD(output),   RECORD_FIELD(line_bytes),   RECORD_FIELD(host_private2), RECORD_FIELD(rows),
                  RECORD_FIELD(planes),   RECORD_FIELD(picture_size), RECORD_FIELD(entry_size),    RECORD_FIELD(entry_count),
                  RECORD_FIELD(line_gap), RECORD_FIELD(error)};
#undef RECORD_FIELD
    for (const auto &field : fields) {
        if (offset >= field.offset && offset < field.offset + field.size) {
            return field.name;
        }
    }
    return nullptr;
}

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
    const process_block &block() const { return *reinterpret_cast<const process_block *>(bytes_); }
    // Takes the current bytes as those that a call may not change.
    void settle() { std::memcpy(before_, bytes_, sizeof bytes_); }
    // The offset of the first byte a call changed outside [from, to) and outside `error`, or the
    // record's size with its guard where none changed.
    std::size_t first_changed_outside(std::size_t from = 0, std::size_t to = 0) const {
        const std::size_t error = offsetof(process_block, error);
        for (std::size_t i = 0; i < sizeof bytes_; ++i) {
            const bool allowed = (i >= from && i < to) || (i >= error && i < error + 4);
            if (!allowed && bytes_[i] != before_[i]) {
                return i;
            }
        }
        return sizeof bytes_;
    }
    // That byte, described; empty if none.
    std::string changed_outside(std::size_t from = 0, std::size_t to = 0) const {
        return change_at(first_changed_outside(from, to));
    }
    // The change of byte `i` as first_changed_outside() found it, described; empty for none.
    std::string change_at(std::size_t i) const {
        if (i >= sizeof bytes_) {
            return {};
        }
        // The offsets are this target's, which the header's comments give for 4-byte addresses.
        const char *field = i < sizeof(process_block) ? record_field_at(i) : nullptr;
        std::ostringstream where;
        where << "byte " << i
              << (i >= sizeof(process_block) ? " (behind the record's end)"
                  : field != nullptr         ? std::string(" of the record (in ") + field + ")"
                                             : std::string(" of the record (between fields)"))
              << " changed from " << int(before_[i]) << " to " << int(bytes_[i]);
        return where.str();
    }

private:
    alignas(8) unsigned char bytes_[sizeof(process_block) + guard];
    unsigned char before_[sizeof(process_block) + guard];
};

#endif
