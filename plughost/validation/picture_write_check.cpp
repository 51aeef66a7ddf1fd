// SPDX-License-Identifier: MIT
#include "validation/picture_write_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/message_text.h"
#include "guarded_memory.h"
#include "guarded_record.h"
#include "plugin_client.h"
#include "spread_bytes.h"
#include "streams.h"
#include "validation/check_sources.h"

namespace {

// Lines of up to 2 MiB, longer than any buffer a plug-in might write them through in parts, and
// more lines than a count of 16 bits holds; a scenario's source is at most 64 MiB, its lines at
// most 2^17.
const scenario_parameter picture_write_parameters[] = {
    {"line_bytes", 0, 2 << 20}, {"line_gap", 0, 8192}, {"rows", 0, 1 << 17}, {"planes", 0, 32}};
constexpr std::int64_t most_source_bytes = 64 << 20, most_lines = 1 << 17;

std::string source_too_large(const scenario &values) {
    const std::int64_t lines = values[2] * values[3], span = (values[0] + values[1]) * lines;
    if (lines > most_lines) {
        return "its rows x planes = " + std::to_string(lines) + " lines are more than " + std::to_string(most_lines);
    }
    return span > most_source_bytes ? "its source of (line_bytes + line_gap) x rows x planes = " + std::to_string(span) +
                                          " bytes is more than " + std::to_string(most_source_bytes) + " (64 MiB)"
                                    : std::string();
}

// Lines of a few bytes, about a vector's width and about a page; gaps of none, a few bytes or
// about a page; a few rows and planes or some more: at most about 1 MiB of source.
scenario random_picture_write(scenario_draw &draw) {
    const std::int64_t line_limits[] = {4, 72, 4200};
    const std::int64_t gap_limits[] = {0, 8, 4200};
    return {draw.between(0, line_limits[draw.between(0, 2)]), draw.between(0, gap_limits[draw.between(0, 2)]),
            draw.between(0, draw.between(0, 1) == 0 ? 3 : 16), draw.between(0, draw.between(0, 1) == 0 ? 3 : 8)};
}

// The worked example first, the very first call of the child; lines without gaps; lines of no
// bytes; no rows, no planes, neither; one byte; lines about the widths of vectors and of a page;
// many lines; lines one byte longer than the buffers of 8 KiB, 64 KiB and 1 MiB that a write in
// parts would take; one line more than a count of 16 bits holds.
// clang-format off
const scenario_family picture_write_family{
    picture_write_parameters,
    {{4, 2, 2, 3},  {4, 0, 2, 3},  {0, 3, 2, 2},  {0, 0, 3, 1},    {4, 2, 0, 3},    {4, 2, 2, 0},  {0, 0, 0, 0},
     {1, 0, 1, 1},  {1, 1, 1, 1},  {15, 1, 1, 1}, {16, 0, 1, 1},   {17, 3, 1, 1},   {31, 1, 2, 1}, {33, 0, 1, 2},
     {63, 1, 1, 1}, {64, 0, 2, 1}, {65, 7, 1, 1}, {4095, 1, 1, 2}, {4097, 0, 2, 1}, {3, 1, 64, 8},
     {8193, 0, 1, 2}, {65537, 1, 2, 1}, {(1 << 20) + 1, 0, 1, 1}, {1, 0, 65537, 1}},
    random_picture_write, source_too_large};
// clang-format on

std::string bytes_shown_from(const std::vector<unsigned char> &bytes, std::size_t at) {
    const std::size_t from = std::min(at, bytes.size());
    return hex_bytes({bytes.data() + from, std::min<std::size_t>(8, bytes.size() - from)});
}

// One write of `geometry` from `source` to `out`: why it is not the lines of `bytes` as the
// contract asks, or nothing.
std::string one_write(const subject &plugin, process_function process, memory_stream &out, const guarded_bytes &source,
                      const std::vector<unsigned char> &bytes, const picture_geometry &geometry) {
    const auto line_bytes = static_cast<std::size_t>(geometry.line_bytes);
    const auto lines = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.planes);
    guarded_record record;
    process_block &block = record.block();
    block.command = CMD_WRITE_PICTURE;
    block.data = source.data();
    block.output = out.stream();
    set_geometry(block, geometry);
    block.error = 1;
    record.settle();
    process(&block);
    const std::vector<block_write> writes =
        plugin.writes != nullptr ? plugin.writes->take(out.stream()) : std::vector<block_write>{};
    std::vector<unsigned char> written;
    out.take_written(written);
    if (auto changed = record_change(plugin, record); !changed.empty()) {
        return changed;
    }
    const std::vector<unsigned char> expected = lines_without_gaps(bytes.data(), geometry);
    if (written != expected) {
        const auto differs = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
        const auto at = static_cast<std::size_t>(differs.first - written.begin());
        met_cause(plugin, cause_of_output("CMD_WRITE_PICTURE"));
        return "came out as " + bytes_text(written.size()) + ", differing from byte " + std::to_string(at) + ": expected " +
               bytes_shown_from(expected, at) + ", got " + bytes_shown_from(written, at);
    }
    const bool one_a_line = writes.size() == lines && std::all_of(writes.begin(), writes.end(), [&](const block_write &each) {
                                return each.element_size == 1 && each.count == line_bytes;
                            });
    if (plugin.writes != nullptr && plugin.writes->counting() && !one_a_line) {
        const std::string asked = lines == 0 ? "none, for no line"
                                             : std::to_string(lines) + (lines == 1 ? " block write" : " block writes") + " of " +
                                                   std::to_string(line_bytes) + " x 1 byte, one a line";
        met_cause(plugin, cause_of_output("CMD_WRITE_PICTURE"));
        return "came in " + described_writes(writes) + ", not " + asked;
    }
    std::string error = expect_error(block, 0, "a picture write");
    if (!error.empty()) {
        met_cause(plugin, cause_of_output("CMD_WRITE_PICTURE"));
    }
    return error;
}

// The lines of a scenario's geometry, then the same source refilled with other bytes: the
// second write follows what the source holds now.
std::string writes_of(const subject &plugin, process_function process, memory_stream &out, const scenario &numbers) {
    const picture_geometry geometry{static_cast<std::int32_t>(numbers[0]), static_cast<std::int32_t>(numbers[1]),
                                    static_cast<std::int32_t>(numbers[2]), static_cast<std::int32_t>(numbers[3])};
    const auto lines = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.planes);
    const std::size_t period = static_cast<std::size_t>(geometry.line_bytes) + static_cast<std::size_t>(geometry.line_gap);
    // The source ends with the last line: its gap is not there to read, nor is anything for no lines.
    guarded_bytes source(lines == 0 ? 0 : lines * period - static_cast<std::size_t>(geometry.line_gap));
    const auto seed = static_cast<std::uint32_t>(lines + period);
    const std::vector<unsigned char> first = spread_bytes(lines * period, seed);
    std::copy_n(first.begin(), source.size(), source.data());
    source.read_only();
    if (auto wrong = one_write(plugin, process, out, source, first, geometry); !wrong.empty()) {
        return lines_text(geometry) + (wrong.starts_with("came ") ? " " : ": ") + wrong;
    }
    // Every byte other than it was, so that a line of one byte shows it too.
    std::vector<unsigned char> refill = first;
    for (unsigned char &byte : refill) {
        byte ^= 0xA5;
    }
    source.writable();
    std::copy_n(refill.begin(), source.size(), source.data());
    source.read_only();
    if (auto wrong = one_write(plugin, process, out, source, refill, geometry); !wrong.empty()) {
        return lines_text(geometry) + ", its source refilled at the same address after a write of it, " + wrong;
    }
    return {};
}

}  // namespace

const scenario_family *picture_write_scenarios(std::optional<plugin_kind> kind) {
    return kind == plugin_kind::picture ? &picture_write_family : nullptr;
}

std::string picture_writes(const subject &plugin, process_function process) {
    memory_stream out;
    return failure_in_scenarios(plugin, picture_write_family,
                                [&](const scenario &numbers) { return writes_of(plugin, process, out, numbers); });
}
