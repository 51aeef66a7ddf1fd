// SPDX-License-Identifier: MIT
// The sources that the checks hand a plug-in, what a correct plug-in makes of them, and how the
// checks tell of its entry size, its block writes and its error flag.
#ifndef CHECK_SOURCES_H
#define CHECK_SOURCES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "known_plugins.h"
#include "plugin_client.h"
#include "write_counter.h"

// 2 rows of 3 planes of 4-byte lines, each followed by 2 gap bytes: 36 source bytes.
constexpr picture_geometry worked_example{4, 2, 2, 3};

// `count` entries of `entry_size` bytes: of a 2-byte format every word in turn (as many as
// there are), else bytes spread from `seed`.
std::vector<unsigned char> palette_source(std::size_t count, std::int32_t entry_size, std::uint32_t seed);

// The source size of a picture, (line_bytes + line_gap) x rows x planes, where its value fits in
// int32 (whatever a partial sum or product does); else nothing, as the contract asks nothing.
std::optional<std::int32_t> picture_size_of(const picture_geometry &geometry);

// The lines of a picture of `geometry` from `source`, back to back, without their gaps.
std::vector<unsigned char> lines_without_gaps(const unsigned char *source, const picture_geometry &geometry);

// The codes that a plug-in of `kind` leaves unanswered, next to those it answers: each code of
// either kind with any one of its 32 bits changed, the other kind's codes, and the extremes.
std::vector<std::int32_t> unanswered_codes(std::optional<plugin_kind> kind);

// Entries of up to this many bytes are checked; a plug-in of larger ones is refused.
constexpr std::size_t largest_entry = 64;

// The palette plug-in's entry size where the checks can write with it: 1 to largest_entry.
std::optional<std::int32_t> usable_entry_size(process_function process);

// "1 byte", "2 bytes".
std::string bytes_text(std::size_t count);
// A picture's lines as messages show them: "6 lines of 4 bytes with gaps of 2".
std::string lines_text(const picture_geometry &geometry);

// Why `error` after the call named by `after` is not `expected` ("error is 1 after a palette
// write, not 0"); empty where it is.
std::string expect_error(const process_block &block, std::int32_t expected, const char *after);

// Block writes as messages show them: "2 block writes (3 x 1 byte, 1 x 3 bytes)".
std::string described_writes(const std::vector<block_write> &writes);

#endif
