// SPDX-License-Identifier: MIT
#include "validation/check_sources.h"

#include <algorithm>
#include <climits>

#include "spread_bytes.h"

std::vector<unsigned char> palette_source(std::size_t count, std::int32_t entry_size, std::uint32_t seed) {
    std::vector<unsigned char> source = spread_bytes(count * static_cast<std::size_t>(entry_size), seed);
    for (std::size_t word = 0; entry_size == 2 && word < count; ++word) {
        source[2 * word] = static_cast<unsigned char>(word >> 8);
        source[2 * word + 1] = static_cast<unsigned char>(word);
    }
    return source;
}

// Where no factor is 0, no partial product is larger than the whole, so one that leaves int64
// leaves int32 too.
std::optional<std::int32_t> picture_size_of(const picture_geometry &geometry) {
    const std::int64_t sum = std::int64_t{geometry.line_bytes} + geometry.line_gap;
    std::int64_t product = 0;
    if (__builtin_mul_overflow(sum, std::int64_t{geometry.rows}, &product) ||
        __builtin_mul_overflow(product, std::int64_t{geometry.planes}, &product) || product < INT32_MIN || product > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(product);
}

std::vector<unsigned char> lines_without_gaps(const unsigned char *source, const picture_geometry &geometry) {
    const auto length = static_cast<std::size_t>(geometry.line_bytes);
    const std::size_t period = length + static_cast<std::size_t>(geometry.line_gap);
    const auto lines = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.planes);
    std::vector<unsigned char> out;
    for (std::size_t line = 0; line < lines; ++line) {
        out.insert(out.end(), source + line * period, source + line * period + length);
    }
    return out;
}

std::optional<std::int32_t> usable_entry_size(process_function process) {
    const std::int32_t size = query_entry_size(process).value_or(0);
    if (size < 1 || static_cast<std::size_t>(size) > largest_entry) {
        return std::nullopt;
    }
    return size;
}

std::string bytes_text(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string lines_text(const picture_geometry &geometry) {
    const auto lines = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.planes);
    return std::to_string(lines) + (lines == 1 ? " line of " : " lines of ") +
           bytes_text(static_cast<std::size_t>(geometry.line_bytes)) + " with gaps of " + std::to_string(geometry.line_gap);
}

std::string expect_error(const process_block &block, std::int32_t expected, const char *after) {
    if (block.error == expected) {
        return {};
    }
    return std::string("error is ") + std::to_string(block.error) + " after " + after + ", not " + std::to_string(expected);
}

std::string described_writes(const std::vector<block_write> &writes) {
    std::string text = std::to_string(writes.size()) + (writes.size() == 1 ? " block write" : " block writes");
    std::string each;
    for (std::size_t k = 0; k < writes.size() && k < 4; ++k) {
        each += (k == 0 ? "" : ", ") + std::to_string(writes[k].count) + " x " + std::to_string(writes[k].element_size) +
                (writes[k].element_size == 1 ? " byte" : " bytes");
    }
    return writes.empty() ? text : text + " (" + each + (writes.size() > 4 ? ", ..." : "") + ")";
}

std::vector<std::int32_t> unanswered_codes(std::optional<plugin_kind> kind) {
    std::vector<std::int32_t> answered = {CMD_DESCRIBE, CMD_ENTRY_SIZE, CMD_WRITE_PALETTE, CMD_PICTURE_SIZE, CMD_WRITE_PICTURE};
    if (kind == plugin_kind::palette) {
        answered = {CMD_DESCRIBE, CMD_ENTRY_SIZE, CMD_WRITE_PALETTE};
    } else if (kind == plugin_kind::picture) {
        answered = {CMD_DESCRIBE, CMD_PICTURE_SIZE, CMD_WRITE_PICTURE};
    }
    std::vector<std::int32_t> codes = {5, 6, -1, INT_MIN, INT_MAX};
    for (std::uint32_t code = CMD_DESCRIBE; code <= CMD_WRITE_PICTURE; ++code) {
        codes.push_back(static_cast<std::int32_t>(code));
        for (unsigned bit = 0; bit < 32; ++bit) {
            codes.push_back(static_cast<std::int32_t>(code ^ (std::uint32_t{1} << bit)));
        }
    }
    std::vector<std::int32_t> unanswered;
    for (const std::int32_t code : codes) {
        if (std::find(answered.begin(), answered.end(), code) == answered.end() &&
            std::find(unanswered.begin(), unanswered.end(), code) == unanswered.end()) {
            unanswered.push_back(code);
        }
    }
    return unanswered;
}
