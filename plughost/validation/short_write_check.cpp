// SPDX-License-Identifier: MIT
#include "validation/short_write_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "guarded_record.h"
#include "plugin_client.h"
#include "spread_bytes.h"
#include "streams.h"
#include "validation/check_sources.h"

namespace {

// A palette write of `entries` to a stream that takes `takes` bytes of it.
const scenario_parameter palette_parameters[] = {{"entries", 0, 256}, {"takes", 0, 768}};
// A picture write of `rows` x `planes` lines to a stream that takes `takes` bytes of it.
const scenario_parameter picture_parameters[] = {
    {"line_bytes", 0, 64}, {"line_gap", 0, 8}, {"rows", 0, 4}, {"planes", 0, 4}, {"takes", 0, 1024}};

scenario random_palette(scenario_draw &draw) {
    const std::int64_t entries = draw.between(0, 256);
    return {entries, draw.between(0, 3 * entries)};
}

scenario random_picture(scenario_draw &draw) {
    const std::int64_t line_bytes = draw.between(0, 64), line_gap = draw.between(0, 8), rows = draw.between(0, 4),
                       planes = draw.between(0, 4);
    return {line_bytes, line_gap, rows, planes, draw.between(0, line_bytes * rows * planes)};
}

// None of the bytes, one, all but one and all; of pictures also within the first, a middle and
// the last line, at a line's end, with gap 0 and with lines of no bytes.
const scenario_family palette_family{
    palette_parameters,
    {{4, 0}, {1, 0}, {1, 1}, {1, 2}, {4, 1}, {4, 11}, {4, 12}, {16, 24}, {255, 764}, {256, 0}, {256, 767}, {256, 768}, {0, 0}},
    random_palette};
const scenario_family picture_family{picture_parameters,
                                     {{4, 0, 1, 1, 0},
                                      {4, 2, 3, 2, 0},
                                      {4, 2, 3, 2, 1},
                                      {4, 2, 3, 2, 9},
                                      {4, 2, 3, 2, 12},
                                      {4, 2, 3, 2, 20},
                                      {4, 2, 3, 2, 23},
                                      {4, 2, 3, 2, 24},
                                      {4, 0, 3, 2, 10},
                                      {0, 3, 2, 2, 0},
                                      {64, 8, 4, 4, 1023}},
                                     random_picture};

// "a stream that takes 1 of its 12 bytes", or "all its 12 bytes".
std::string stream_words(std::size_t takes, std::size_t total) {
    return " to a stream that takes " + (takes < total ? std::to_string(takes) + " of its " : std::string("all its ")) +
           bytes_text(total);
}

// One scenario's write: the record starts with error opposite to what it must end with, the
// stream takes `takes` bytes (the stream that refuses every write where that is none), and after
// a short write the next call, then a good write, clear error.
struct short_write_run {
    const subject &plugin;
    process_function process;
    memory_stream &out;

    std::string operator()(const process_block &request, const std::vector<unsigned char> &expected, std::size_t takes,
                           const std::string &words) const {
        const bool short_write = takes < expected.size();
        const bool counting = plugin.writes != nullptr && plugin.writes->counting();
        FILE *stream = takes == 0 ? plugin.refusing_stream : out.stream();
        if (stream == nullptr) {
            return "no stream that refuses writes could be opened";
        }
        if (stream == out.stream() && !counting) {
            return {};  // only the counted writes can be cut short
        }
        if (counting) {
            plugin.writes->take(stream);
            plugin.writes->take_only(stream, takes);
        }
        guarded_record record;
        process_block &block = record.block();
        std::memcpy(&block, &request, sizeof block);
        block.output = stream;
        block.error = short_write ? 0 : 1;
        record.settle();
        process(&block);
        std::vector<unsigned char> reached;
        std::vector<block_write> writes;
        if (counting) {
            plugin.writes->take_all(stream);
            if (stream == out.stream()) {
                out.take_written(reached);
            }
            writes = plugin.writes->take(stream);
        }
        if (auto changed = record_change(plugin, record); !changed.empty()) {
            return words + ": " + changed;
        }
        const auto first_short =
            std::find_if(writes.begin(), writes.end(), [](const block_write &each) { return each.returned < each.count; });
        // Writes of fewer bytes than the contract's, none of which the stream cut short, are the
        // finding, not the error they rightly leave 0.
        if (counting && short_write && first_short == writes.end() && block.error == 0) {
            met_cause(plugin, cause_of_output(command_name(block.command)));
            return words + ": it came in " + described_writes(writes) + ", none of which fell short";
        }
        if (auto error = expect_error(block, short_write ? 1 : 0, "it"); !error.empty()) {
            if (!short_write) {
                met_cause(plugin, cause_of_output(command_name(block.command)));
            }
            return words + ": " + error + ", where it was " + (short_write ? "0" : "1") + " before";
        }
        if (counting) {
            // The first write that falls short is the last one.
            if (first_short != writes.end() && first_short + 1 != writes.end()) {
                return words + ": it came in " + described_writes(writes) + ", of which write " +
                       std::to_string(first_short - writes.begin() + 1) + " fell short: no write follows a short one";
            }
            // What got through is the start of the write (whole elements of it, as fwrite takes them).
            if (stream == out.stream() && (reached.size() > std::min(takes, expected.size()) ||
                                           !std::equal(reached.begin(), reached.end(), expected.begin()))) {
                met_cause(plugin, cause_of_output(command_name(block.command)));
                return words + ": the stream holds " + bytes_text(reached.size()) + " that are not the start of the write";
            }
        }
        if (!short_write) {
            return {};
        }
        // error tells of the last call alone.
        const std::int32_t command = block.command;
        block.command = 5;
        process(&block);
        if (auto error = expect_error(block, 0, "the next call, of an unanswered code"); !error.empty()) {
            met_cause(plugin, cause_of_kept_error());
            return words + ": " + error;
        }
        block.command = command;
        block.output = out.stream();
        block.error = 1;
        process(&block);
        out.take_written(reached);
        if (counting) {
            plugin.writes->take(out.stream());
        }
        if (auto error = expect_error(block, 0, "a good write after it"); !error.empty()) {
            met_cause(plugin, cause_of_output(command_name(command)));
            return words + ": " + error;
        }
        return {};
    }
};

std::string palette_scenario(const short_write_run &run, const scenario &numbers, std::int32_t entry_size) {
    const auto entries = static_cast<std::size_t>(numbers[0]);
    const auto takes = static_cast<std::size_t>(numbers[1]);
    const std::vector<unsigned char> source = palette_source(std::max<std::size_t>(entries, 1), entry_size, 5);
    process_block request{};
    request.command = CMD_WRITE_PALETTE;
    request.data = source.data();
    request.entry_count = static_cast<std::int32_t>(entries);
    // What the plug-in writes of these entries where the stream takes all.
    request.output = run.out.stream();
    process_block whole = request;
    run.process(&whole);
    std::vector<unsigned char> expected;
    run.out.take_written(expected);
    if (run.plugin.writes != nullptr) {
        run.plugin.writes->take(run.out.stream());
    }
    const std::string words =
        "a write of " + std::to_string(entries) + (entries == 1 ? " entry" : " entries") + stream_words(takes, 3 * entries);
    if (expected.size() != 3 * entries) {
        met_cause(run.plugin, cause_of_output("CMD_WRITE_PALETTE"));
        return words + ": a stream that takes all got " + bytes_text(expected.size()) + ", not " + bytes_text(3 * entries);
    }
    return run(request, expected, takes, words);
}

std::string picture_scenario(const short_write_run &run, const scenario &numbers) {
    const picture_geometry geometry{static_cast<std::int32_t>(numbers[0]), static_cast<std::int32_t>(numbers[1]),
                                    static_cast<std::int32_t>(numbers[2]), static_cast<std::int32_t>(numbers[3])};
    const auto takes = static_cast<std::size_t>(numbers[4]);
    const auto line_bytes = static_cast<std::size_t>(geometry.line_bytes);
    const auto lines = static_cast<std::size_t>(geometry.rows * geometry.planes);
    const std::vector<unsigned char> source =
        spread_bytes(std::max<std::size_t>((line_bytes + static_cast<std::size_t>(geometry.line_gap)) * lines, 1), 7);
    process_block request{};
    request.command = CMD_WRITE_PICTURE;
    request.data = source.data();
    set_geometry(request, geometry);
    const std::vector<unsigned char> expected = lines_without_gaps(source.data(), geometry);
    const std::string words = "a write of " + lines_text(geometry) + stream_words(takes, expected.size());
    return run(request, expected, takes, words);
}

}  // namespace

const scenario_family *short_write_scenarios(std::optional<plugin_kind> kind) {
    if (!kind) {
        return nullptr;
    }
    return *kind == plugin_kind::palette ? &palette_family : &picture_family;
}

std::string check_short_write(const subject &plugin, process_function process) {
    memory_stream out;
    const short_write_run run{plugin, process, out};
    std::function<std::string(const scenario &)> each;
    if (plugin.kind == plugin_kind::palette) {
        const std::optional<std::int32_t> entry_size = usable_entry_size(process);
        if (!entry_size) {
            return no_entry_size_to_write_with(plugin);
        }
        each = [&run, size = *entry_size](const scenario &numbers) { return palette_scenario(run, numbers, size); };
    } else {
        each = [&run](const scenario &numbers) { return picture_scenario(run, numbers); };
    }
    return failure_in_scenarios(plugin, *short_write_scenarios(plugin.kind), each);
}
