// SPDX-License-Identifier: MIT
#include "validation/call_sequence_check.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "guarded_record.h"
#include "plugin_client.h"
#include "spread_bytes.h"
#include "streams.h"
#include "validation/check_sources.h"

namespace {

// Runs of up to 40 calls, drawn at random; and one long run at the edges, for a count of the
// plug-in's own that runs out after some thousand calls (of 8 or 12 bits, or a round thousand).
constexpr std::int64_t most_drawn_calls = 40, longest_run = 4096;
// The first number is how many calls to make, the second the seed from which everything about them
// is drawn.
const scenario_parameter sequence_parameters[] = {{"calls", 1, longest_run}, {"order", 0, INT32_MAX}};

// The values stand in the order of sequence_parameters, as sequence_scenario reads them by index.
// The long run is never drawn here; it comes only from the fixed scenarios.
scenario random_sequence(scenario_draw &draw) { return {draw.between(1, most_drawn_calls), draw.between(0, INT32_MAX)}; }

// The fixed scenarios are three runs of 40 calls with seeds 0, 1 and 2, and one of 4096 calls with
// seed 3.
const scenario_family sequence_family{sequence_parameters,
                                      {{most_drawn_calls, 0}, {most_drawn_calls, 1}, {most_drawn_calls, 2}, {longest_run, 3}},
                                      random_sequence};

// Also the largest entry count that a later palette write draws, and the bound of the picks from
// the first write's entries.
constexpr std::size_t reference_entries = 256;

// What the plug-in answered in the child's first calls, which every later call is held to.
struct first_answers {
    std::string description;
    // Stays 0 for a picture plug-in, as do the two vectors stay empty; only the palette branches
    // read them.
    std::int32_t entry_size = 0;
    std::vector<unsigned char> source;    // of a palette plug-in: 256 entries
    std::vector<unsigned char> triplets;  // and what they came out as
};

// strnlen stops at the end of the array, so a description without a zero byte is taken whole and
// not read past.
std::string description_of(const process_block &block) {
    return {block.description, strnlen(block.description, sizeof block.description)};
}

// Holds references to objects that check_call_sequence owns, so it must not outlive that call. The
// reference answers are const, while the stream and the two sources are used again from call to
// call.
struct sequence_run {
    const subject &plugin;
    process_function process;
    const first_answers &first;
    memory_stream &out;
    const std::vector<std::int32_t> &unanswered;
    // Two sources that the writes fill in turn, so that an address comes again with other bytes.
    std::vector<unsigned char> sources[2];
};

// An empty failure means the call passed. The other string names the call, both in its own failure
// and in the history given with a later one.
struct drawn_call {
    std::string what;
    std::string failure;
};

// Here, as in the other kinds of call, the inputs are set before settle(), and the record is
// examined only after the plug-in returns. Keep that order when adding a command.
drawn_call describe(sequence_run &run, guarded_record &record) {
    process_block &block = record.block();
    block.command = CMD_DESCRIBE;
    record.settle();
    run.process(&block);
    const std::size_t length = strnlen(block.description, sizeof block.description);
    // Must come before the range check: with no zero byte, field + length + 1 would reach one byte
    // past the description.
    if (length == sizeof block.description) {
        return {"CMD_DESCRIBE", "the description has no zero byte"};
    }
    const std::size_t field = offsetof(process_block, description);
    // Only the text and its zero byte may change. A description of 3 characters allows 4 bytes,
    // and the rest of the array must stay as it was.
    if (auto changed = record.changed_outside(field, field + length + 1); !changed.empty()) {
        return {"CMD_DESCRIBE", changed};
    }
    if (description_of(block) != run.first.description) {
        return {"CMD_DESCRIBE",
                "the description is \"" + description_of(block) + "\", not \"" + run.first.description + "\" as at first"};
    }
    return {"CMD_DESCRIBE", expect_error(block, 0, "it")};
}

// A palette plug-in is held to the entry size of its first answer, a picture plug-in to a size
// worked out here from the drawn geometry.
drawn_call size_query(sequence_run &run, guarded_record &record, scenario_draw &draw) {
    process_block &block = record.block();
    if (run.plugin.kind == plugin_kind::palette) {
        block.command = CMD_ENTRY_SIZE;
        record.settle();
        run.process(&block);
        const std::size_t field = offsetof(process_block, entry_size);
        if (auto changed = record.changed_outside(field, field + 4); !changed.empty()) {
            return {"CMD_ENTRY_SIZE", changed};
        }
        if (block.entry_size != run.first.entry_size) {
            return {"CMD_ENTRY_SIZE", "the entry size is " + std::to_string(block.entry_size) + ", not " +
                                          std::to_string(run.first.entry_size) + " as at first"};
        }
        return {"CMD_ENTRY_SIZE", expect_error(block, 0, "it")};
    }
    // Small factors of either sign, whose size always fits.
    const picture_geometry geometry{static_cast<std::int32_t>(draw.between(-2, 64)),
                                    static_cast<std::int32_t>(draw.between(0, 8)), static_cast<std::int32_t>(draw.between(-1, 8)),
                                    static_cast<std::int32_t>(draw.between(0, 8))};
    block.command = CMD_PICTURE_SIZE;
    set_geometry(block, geometry);
    record.settle();
    run.process(&block);
    // Built from the drawn geometry and not from the record, so that the message shows what was
    // asked even if the plug-in changed those fields.
    const std::string what = "CMD_PICTURE_SIZE of line_bytes " + std::to_string(geometry.line_bytes) + ", line_gap " +
                             std::to_string(geometry.line_gap) + ", rows " + std::to_string(geometry.rows) + ", planes " +
                             std::to_string(geometry.planes);
    const std::size_t field = offsetof(process_block, picture_size);
    if (auto changed = record.changed_outside(field, field + 4); !changed.empty()) {
        return {what, changed};
    }
    // Dereferenced without a test, which relies on the small ranges drawn above; widen them only
    // together with a test here.
    const std::int32_t expected = *picture_size_of(geometry);
    if (block.picture_size != expected) {
        return {what, "the size is " + std::to_string(block.picture_size) + ", not " + std::to_string(expected)};
    }
    return {what, expect_error(block, 0, "it")};
}

// Sends a command code that this kind of plug-in does not answer. No output field belongs to it,
// so no range is exempted from the check for changes. The list of codes must not be empty, or the
// draw would have the upper bound -1.
drawn_call unanswered_code(sequence_run &run, guarded_record &record, scenario_draw &draw) {
    process_block &block = record.block();
    block.command =
        run.unanswered[static_cast<std::size_t>(draw.between(0, static_cast<std::int64_t>(run.unanswered.size()) - 1))];
    record.settle();
    run.process(&block);
    const std::string what = "command " + std::to_string(block.command);
    if (auto changed = record.changed_outside(); !changed.empty()) {
        return {what, changed};
    }
    return {what, expect_error(block, 0, "it")};
}

// The block writes a write of `lines` lines of `line_bytes` makes to a stream that takes
// `takes` bytes: one a line, up to the first that falls short (a palette is one line).
std::vector<block_write> writes_of(std::size_t lines, std::size_t line_bytes, std::size_t takes) {
    // Three lines of 10 bytes to a stream that takes 15 give two writes, returning 10 and 5. If it
    // takes 20 there are three, the last returning 0, since only a short return ends the loop.
    // Lines of 0 bytes are never short, so each still gives its write.
    std::vector<block_write> writes;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t returned = std::min(line_bytes, takes);
        writes.push_back({nullptr, nullptr, 1, line_bytes, returned});
        takes -= returned;
        if (returned < line_bytes) {
            break;
        }
    }
    return writes;
}

// The lengths of both lists are compared too, so a missing or an extra write is a difference. The
// returned counts and the two null members of the model play no part.
bool same_writes(const std::vector<block_write> &got, const std::vector<block_write> &expected) {
    return std::equal(got.begin(), got.end(), expected.begin(), expected.end(), [](const block_write &a, const block_write &b) {
        return a.element_size == b.element_size && a.count == b.count;
    });
}

// A write of the plug-in's kind: its source at an address drawn from few, its stream taking all
// of it or part.
drawn_call write(sequence_run &run, guarded_record &record, scenario_draw &draw) {
    process_block &block = record.block();
    std::vector<unsigned char> &source = run.sources[draw.between(0, 1)];
    // The offset moves the source through 16 neighbouring addresses, so that the plug-in meets
    // aligned and unaligned data.
    const auto offset = static_cast<std::size_t>(draw.between(0, 15));
    std::vector<unsigned char> expected;
    std::string what;
    std::size_t lines = 1, line_bytes = 0;
    if (run.plugin.kind == plugin_kind::palette) {
        // One of the two branches draws at most 8 entries, so that small and empty palettes come
        // up often beside the large ones.
        const auto entries = static_cast<std::size_t>(draw.between(0, 1) != 0 ? draw.between(0, 8) : draw.between(0, 256));
        const auto size = static_cast<std::size_t>(run.first.entry_size);
        for (std::size_t entry = 0; entry < entries; ++entry) {
            const auto pick = static_cast<std::size_t>(draw.between(0, reference_entries - 1));
            // Each entry is copied from the first write's source, and its expected triplet from
            // what came out then. With entries of 4 bytes, pick 5 copies source bytes 20 to 23 and
            // expects triplet bytes 15 to 17, wherever the entry now stands.
            std::memcpy(&source[offset + entry * size], &run.first.source[pick * size], size);
            expected.insert(expected.end(), &run.first.triplets[3 * pick], &run.first.triplets[3 * pick + 3]);
        }
        block.command = CMD_WRITE_PALETTE;
        block.entry_count = static_cast<std::int32_t>(entries);
        // The whole palette counts as one line: 4 entries make a single write of 12 bytes, and
        // none make a single write of 0.
        line_bytes = expected.size();
        what = "a write of " + std::to_string(entries) + (entries == 1 ? " entry" : " entries");
    } else {
        // No factor is negative here, unlike in the size query, because the plug-in really reads
        // these bytes. Braces evaluate their values from left to right, which keeps the draws in
        // the same order for a given seed.
        const picture_geometry geometry{
            static_cast<std::int32_t>(draw.between(0, 48)), static_cast<std::int32_t>(draw.between(0, 8)),
            static_cast<std::int32_t>(draw.between(0, 3)), static_cast<std::int32_t>(draw.between(0, 3))};
        const std::vector<unsigned char> bytes =
            spread_bytes(*picture_size_of(geometry), static_cast<std::uint32_t>(draw.between(0, INT32_MAX)));
        std::copy(bytes.begin(), bytes.end(), source.begin() + static_cast<std::ptrdiff_t>(offset));
        // Worked out before the call from the same bytes the plug-in will read, with the gaps left
        // out.
        expected = lines_without_gaps(&source[offset], geometry);
        block.command = CMD_WRITE_PICTURE;
        set_geometry(block, geometry);
        // One write is expected for each row of each plane: 2 rows of 3 planes make 6. With no
        // rows or no planes, no write is expected.
        lines = static_cast<std::size_t>(geometry.rows * geometry.planes);
        line_bytes = static_cast<std::size_t>(geometry.line_bytes);
        what = "a write of " + lines_text(geometry);
    }
    block.data = &source[offset];
    const bool counting = run.plugin.writes != nullptr && run.plugin.writes->counting();
    // The stream takes everything unless the draw below cuts it. An empty write is left out of
    // that, since it has no bytes to fall short by.
    std::size_t takes = expected.size();
    if (!expected.empty() && draw.between(0, 1) != 0) {
        // Only counted writes can be cut short; a stream that refuses all of it can always be had.
        takes = counting ? static_cast<std::size_t>(draw.between(0, static_cast<std::int64_t>(expected.size()) - 1)) : 0;
        what += " to a stream that takes " + std::to_string(takes) + " of its " + bytes_text(expected.size());
    }
    const bool short_write = takes < expected.size();
    // A stream that is to take nothing is the one that really refuses writes. A partial write goes
    // to the memory stream and is cut by the counter.
    FILE *stream = takes == 0 && short_write ? run.plugin.refusing_stream : run.out.stream();
    if (stream == nullptr) {
        return {what, "no stream that refuses writes could be opened"};
    }
    if (counting) {
        // Writes noted earlier for this stream are dropped first, so that the list taken after the
        // call holds this call's alone.
        run.plugin.writes->take(stream);
        run.plugin.writes->take_only(stream, takes);
    }
    block.output = stream;
    // Kept for the message, as the plug-in may overwrite the field.
    const std::int32_t error_before = block.error;
    record.settle();
    run.process(&block);
    std::vector<unsigned char> reached;
    run.out.take_written(reached);
    std::vector<block_write> writes;
    if (counting) {
        // Lifts the limit set before the call, as later calls write to the same stream.
        run.plugin.writes->take_all(stream);
        writes = run.plugin.writes->take(stream);
    }
    if (auto changed = record.changed_outside(); !changed.empty()) {
        return {what, changed};
    }
    // A short write must leave error 1 and a full one error 0, whatever the field held before the
    // call.
    if (auto error = expect_error(block, short_write ? 1 : 0, "it"); !error.empty()) {
        return {what, error + ", where it was " + std::to_string(error_before) + " before"};
    }
    // Without a working counter the list is empty and proves nothing, so the comparison is
    // skipped; the bytes that came out are still checked below.
    if (const std::vector<block_write> model = writes_of(lines, line_bytes, takes); counting && !same_writes(writes, model)) {
        return {what, "it came in " + described_writes(writes) + ", not " + described_writes(model)};
    }
    // The size is compared first, so that std::equal, which is given no end for the expected
    // bytes, cannot run past them. Nothing is compared for the refusing stream.
    if (stream == run.out.stream() &&
        (reached.size() != takes || !std::equal(reached.begin(), reached.end(), expected.begin()))) {
        // Both ends are given, so output longer than expected is handled as well. If 10 correct
        // bytes came out of 12, the difference is reported from byte 10.
        const auto differs = std::mismatch(reached.begin(), reached.end(), expected.begin(), expected.end());
        return {what, "it came out as " + bytes_text(reached.size()) + " differing from byte " +
                          std::to_string(differs.first - reached.begin()) + " of the " + bytes_text(takes) + " expected"};
    }
    return {what, {}};
}

// "CMD_DESCRIBE, a write of 4 entries": the calls before the one that failed, the last few.
std::string calls_before(const std::vector<std::string> &calls) {
    constexpr std::size_t shown = 3;
    std::string text;
    // The size is tested before the subtraction, which would wrap round for fewer than 3 calls.
    // With 5 calls the loop starts at index 2 and gives the last three after "..., ".
    for (std::size_t k = calls.size() > shown ? calls.size() - shown : 0; k < calls.size(); ++k) {
        text += (text.empty() ? "" : ", ") + calls[k];
    }
    return calls.size() > shown ? "..., " + text : text;
}

// All choices come from this one generator, so the same two numbers repeat the same sequence.
// Adding, removing or reordering a draw changes what every seed stands for. The run stops at the
// first failure, and an empty string means that all calls passed.
std::string sequence_scenario(sequence_run &run, const scenario &numbers) {
    scenario_draw draw(static_cast<std::uint64_t>(numbers[1]));
    const auto calls = static_cast<std::size_t>(numbers[0]);
    std::vector<std::string> made;
    for (std::size_t call = 1; call <= calls; ++call) {
        // Each call gets a new record, made with a drawn byte, so an answer cannot lean on what
        // the previous call left in its record.
        guarded_record record(static_cast<unsigned char>(draw.between(0, 255)));
        // Starting at 0 or 1 shows a plug-in that leaves the error field alone where it should set
        // it.
        record.block().error = static_cast<std::int32_t>(draw.between(0, 1));
        drawn_call answer;
        // Of the six values, 0 to 2 pick one kind of call each and 3 to 5 all pick a write, the
        // call with the most to go wrong.
        switch (draw.between(0, 5)) {
        case 0:
            answer = describe(run, record);
            break;
        case 1:
            answer = size_query(run, record, draw);
            break;
        case 2:
            answer = unanswered_code(run, record, draw);
            break;
        default:
            answer = write(run, record, draw);
            break;
        }
        if (!answer.failure.empty()) {
            // Calls are numbered from 1, and the history is left out when the first one fails.
            return "call " + std::to_string(call) + ", " + answer.what +
                   (made.empty() ? std::string() : ", after " + calls_before(made)) + ": " + answer.failure;
        }
        made.push_back(answer.what);
    }
    return {};
}

// The first calls: the description, the entry size, and what 256 entries come out as.
std::string first_calls(const subject &plugin, process_function process, memory_stream &out, first_answers &first) {
    guarded_record record;
    record.block().command = CMD_DESCRIBE;
    process(&record.block());
    first.description = description_of(record.block());
    if (plugin.kind != plugin_kind::palette) {
        return {};
    }
    const std::optional<std::int32_t> entry_size = usable_entry_size(process);
    if (!entry_size) {
        return no_entry_size_to_write_with(plugin);
    }
    first.entry_size = *entry_size;
    first.source = palette_source(reference_entries, first.entry_size, 11);
    process_block block{};
    block.command = CMD_WRITE_PALETTE;
    block.data = first.source.data();
    block.entry_count = static_cast<std::int32_t>(reference_entries);
    block.output = out.stream();
    process(&block);
    out.take_written(first.triplets);
    // Drops the note of this write, which belongs to no drawn call.
    if (plugin.writes != nullptr) {
        plugin.writes->take(out.stream());
    }
    // Later writes index the triplets by any of the 256 entries, so the full 3 * 256 = 768 bytes
    // must be there.
    if (first.triplets.size() != 3 * reference_entries) {
        return "a first write of 256 entries gave " + bytes_text(first.triplets.size()) + ", not 768";
    }
    return {};
}

}  // namespace

// Both kinds share one family, because the kind only matters once a call is made; without a kind
// there are no scenarios.
const scenario_family *call_sequence_scenarios(std::optional<plugin_kind> kind) { return kind ? &sequence_family : nullptr; }

// The first answers are taken before any scenario runs, and a failure there ends the check. The
// stream, the answers and the codes are locals that the run refers to, so they must be declared
// before it.
std::string check_call_sequence(const subject &plugin, process_function process) {
    memory_stream out;
    first_answers first;
    if (auto failure = first_calls(plugin, process, out, first); !failure.empty()) {
        return failure;
    }
    const std::vector<std::int32_t> unanswered = unanswered_codes(plugin.kind);
    // Room for the largest write of either kind at any of the offsets.
    const std::size_t room = 16 + reference_entries * largest_entry;
    sequence_run run{plugin, process,    first,
                     out,    unanswered, {std::vector<unsigned char>(room), std::vector<unsigned char>(room)}};
    // The run is captured by reference, so the scenarios called through this lambda share its
    // stream and its two source buffers.
    return failure_in_scenarios(plugin, sequence_family,
                                [&run](const scenario &numbers) { return sequence_scenario(run, numbers); });
}
