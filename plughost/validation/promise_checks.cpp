// SPDX-License-Identifier: MIT
#include "validation/promise_checks.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "base/message_text.h"
#include "guarded_memory.h"
#include "plugin_client.h"
#include "spread_bytes.h"
#include "streams.h"
#include "system/access_watch.h"
#include "system/signal_dispositions.h"
#include "threads.h"
#include "validation/check_sources.h"
#include "validation/floating_point.h"
#include "validation/scenarios.h"

namespace {

constexpr std::int32_t entries = 16;
// Bytes an entry in the sources of the writes made before the entry size is known: room for
// entries larger than the checks take, which they read before the checks refuse them.
constexpr std::size_t room_an_entry = 4096;

// The bytes of one write through `out`, which serves a check's writes in turn (on Windows a
// memory stream is a temporary file, which takes a while to make).
std::vector<unsigned char> taken_from(memory_stream &out) {
    std::vector<unsigned char> bytes;
    out.take_written(bytes);
    return bytes;
}

std::vector<unsigned char> palette_write(memory_stream &out, process_function process, const unsigned char *data,
                                         std::int32_t count, std::int32_t preset_entry_size, std::int32_t &error) {
    process_block block{};
    block.command = CMD_WRITE_PALETTE;
    block.data = data;
    block.entry_count = count;
    block.entry_size = preset_entry_size;
    block.output = out.stream();
    process(&block);
    error = block.error;
    return taken_from(out);
}

std::vector<unsigned char> picture_write(memory_stream &out, process_function process, const unsigned char *data,
                                         const picture_geometry &geometry, std::int32_t preset_picture_size,
                                         std::int32_t &error) {
    process_block block{};
    block.command = CMD_WRITE_PICTURE;
    block.data = data;
    set_geometry(block, geometry);
    block.picture_size = preset_picture_size;
    block.output = out.stream();
    process(&block);
    error = block.error;
    return taken_from(out);
}

std::string differing(const std::vector<unsigned char> &got, const std::vector<unsigned char> &expected) {
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const auto from = static_cast<std::size_t>(at.first - got.begin());
    const auto shown = [from](const std::vector<unsigned char> &bytes) {
        return hex_bytes(
            {bytes.data() + std::min(from, bytes.size()), std::min<std::size_t>(6, bytes.size() - std::min(from, bytes.size()))});
    };
    return std::to_string(got.size()) + " bytes differing from byte " + std::to_string(from) + " (" + shown(got) + ", not " +
           shown(expected) + ")";
}

// What a write gave where its bytes or its error are not the contract's.
std::string written_with_error(const std::vector<unsigned char> &got, const std::vector<unsigned char> &expected,
                               std::int32_t error) {
    if (got == expected) {
        return "the bytes asked for, but error " + std::to_string(error) + ", not 0";
    }
    return differing(got, expected) + (error != 0 ? " and error " + std::to_string(error) : "");
}

}  // namespace

namespace {

// A write of `entries` whose source ends where a page without access begins, or begins where
// one ends (`starts_a_page` 1).
const scenario_parameter count_parameters[] = {{"entries", 0, 256}, {"starts_a_page", 0, 1}};

scenario random_count(scenario_draw &draw) { return {draw.between(0, 256), draw.between(0, 1)}; }

// Every count at either end, whatever vector width a plug-in steps by.
std::vector<scenario> every_count() {
    std::vector<scenario> counts;
    for (const std::int64_t starts_a_page : {0, 1}) {
        for (std::int64_t count = 0; count <= 256; ++count) {
            counts.push_back({count, starts_a_page});
        }
    }
    return counts;
}

const scenario_family count_family{count_parameters, every_count(), random_count};

// Entries that end where the source ends, or begin where it begins, each count as the whole
// palette of those entries gives them, each entry's triplet at its place, with error 0; no
// entries give nothing, also where the source is the page without access itself.
std::string counts_at_the_pages(const subject &plugin, process_function process, memory_stream &out, std::int32_t size) {
    const auto entry = static_cast<std::size_t>(size);
    const std::vector<unsigned char> all = spread_bytes(256 * entry, 37);
    guarded_bytes ending(all.size());
    std::memcpy(ending.data(), all.data(), all.size());
    ending.read_only();
    const std::size_t page = guarded_pages::page_size();
    const std::size_t source_pages = (all.size() + page - 1) / page;
    guarded_pages starting(1 + source_pages);
    unsigned char *const begins = starting.start() + page;
    std::memcpy(begins, all.data(), all.size());
    starting.forbid(0, 1);
    starting.read_only(1, source_pages);
    std::int32_t whole_error = 0;
    const std::vector<unsigned char> whole = palette_write(out, process, all.data(), 256, size, whole_error);
    const auto each = [&](const scenario &numbers) -> std::string {
        const auto count = static_cast<std::int32_t>(numbers[0]);
        const bool from_the_start = numbers[1] == 1;
        const std::size_t from = from_the_start ? 0 : (256 - static_cast<std::size_t>(count)) * entry;
        const unsigned char *source = from_the_start ? begins : ending.data() + from;
        std::int32_t error = 0;
        const std::vector<unsigned char> written = palette_write(out, process, source, count, size, error);
        if (count == 0) {
            if (written.empty() && error == 0) {
                return {};
            }
            met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
            return "a write of 0 entries wrote " + std::to_string(written.size()) + " bytes with error " + std::to_string(error);
        }
        const std::size_t at = 3 * (from / entry), bytes = 3 * static_cast<std::size_t>(count);
        const std::string which = count == 1
                                      ? std::string(from_the_start ? "1 entry that begins where the source begins"
                                                                   : "1 entry that ends where the source ends")
                                      : std::to_string(count) + " entries that " +
                                            (from_the_start ? "begin where the source begins" : "end where the source ends");
        if (whole.size() != 768 || written.size() != bytes || !std::equal(written.begin(), written.end(), whole.begin() + at)) {
            met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
            return which + " came out otherwise than in the whole palette of them: " +
                   differing(written,
                             {whole.begin() + std::min(at, whole.size()), whole.begin() + std::min(at + bytes, whole.size())});
        }
        if (error != 0) {
            met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
            return which + " gave the bytes asked for, but error " + std::to_string(error) + ", not 0";
        }
        return {};
    };
    return failure_in_scenarios(plugin, count_family, each);
}

}  // namespace

const scenario_family *palette_stride_scenarios(std::optional<plugin_kind> kind) {
    return kind == plugin_kind::palette ? &count_family : nullptr;
}

std::string check_palette_stride(const subject &plugin, process_function process) {
    memory_stream out;
    // One scenario alone: its entry size, then it.
    if (plugin.scenarios.only) {
        const std::optional<std::int32_t> size = usable_entry_size(process);
        return size ? counts_at_the_pages(plugin, process, out, *size) : no_entry_size_to_write_with(plugin);
    }
    // The source ends where an inaccessible page begins; it holds the entries of any entry size,
    // and begins within a page, so that a read before the entries is the finding of the scenarios
    // at the pages, which name it.
    guarded_bytes source(entries * room_an_entry + 1);
    const std::vector<unsigned char> bytes = spread_bytes(source.size(), 11);
    std::memcpy(source.data(), bytes.data(), bytes.size());
    // The source is only read: its pages take no writes.
    source.read_only();
    std::int32_t error = 0;
    // The very first call of this process is a write: it needs no CMD_ENTRY_SIZE before it.
    const std::vector<unsigned char> first = palette_write(out, process, source.data(), entries, INT_MIN, error);
    const std::optional<std::int32_t> usable = usable_entry_size(process);
    if (!usable) {
        return no_entry_size_to_write_with(plugin);
    }
    const std::int32_t size = *usable;
    const std::vector<unsigned char> expected = palette_write(out, process, bytes.data(), entries, size, error);
    if (expected.size() != 3 * entries) {
        return std::to_string(entries) + " entries gave " + std::to_string(expected.size()) + " bytes, not " +
               std::to_string(3 * entries);
    }
    if (first != expected) {
        return "a write as the first call gave " + differing(first, expected);
    }
    for (const std::int32_t preset : {0, 1, -1, INT_MAX, size - 1, size + 1, 2 * size}) {
        if (const auto written = palette_write(out, process, source.data(), entries, preset, error); written != expected) {
            return "with entry_size holding " + std::to_string(preset) + " before the write, " + std::to_string(entries) +
                   " entries came out as " + differing(written, expected);
        }
    }
    // The same source refilled between two writes: the second follows what it holds now.
    const auto entry = static_cast<std::size_t>(size);
    std::vector<unsigned char> refilled = spread_bytes(entries * entry, 41);
    palette_write(out, process, refilled.data(), entries, size, error);
    const std::vector<unsigned char> other = spread_bytes(entries * entry, 43);
    std::copy(other.begin(), other.end(), refilled.begin());
    const std::vector<unsigned char> from_refilled = palette_write(out, process, refilled.data(), entries, size, error);
    if (from_refilled != palette_write(out, process, other.data(), entries, size, error)) {
        return "a source refilled at the same address after a write came out as what it held before, not as what it holds";
    }
    return counts_at_the_pages(plugin, process, out, size);
}

std::string check_picture_gaps(const subject &plugin, process_function process) {
    memory_stream out;
    // Lines of a page each, every gap a page without access, the last one too.
    const auto page = static_cast<std::int32_t>(guarded_pages::page_size());
    const picture_geometry geometry{page, page, 2, 2};
    guarded_pages source(8);
    const std::vector<unsigned char> bytes = spread_bytes(source.size(), 13);
    std::memcpy(source.start(), bytes.data(), bytes.size());
    for (std::size_t line = 0; line < 4; ++line) {
        source.read_only(2 * line, 1);
        source.forbid(2 * line + 1, 1);
    }
    const std::vector<unsigned char> expected = lines_without_gaps(bytes.data(), geometry);
    std::int32_t error = 0;
    // The first call of this process, with a picture_size no size query gave.
    for (const std::int32_t preset : {INT_MIN, 0, -1, 1, 4 * page, INT_MAX}) {
        const std::vector<unsigned char> written = picture_write(out, process, source.start(), geometry, preset, error);
        if (written != expected || error != 0) {
            met_cause(plugin, cause_of_output("CMD_WRITE_PICTURE"));
            return "with picture_size holding " + std::to_string(preset) + ", 4 lines of " + std::to_string(page) +
                   " bytes gave " + written_with_error(written, expected, error);
        }
    }
    return {};
}

namespace {

// Sends every command of the plug-in's kind through `block`, with a source and stream of the
// check's own; `before_each` (if any) runs just before each call, and after it `after_each` (if
// any) says what is wrong, `during` naming the command. The first such finding, or nothing.
std::string each_command(const subject &plugin, process_function process, process_block &block, const unsigned char *source,
                         FILE *output, const std::function<std::string(const char *during)> &after_each = nullptr,
                         const std::function<void()> &before_each = nullptr) {
    std::string found;
    const auto send = [&](std::int32_t command, const char *name) {
        if (found.empty()) {
            block.command = command;
            if (before_each) {
                before_each();
            }
            process(&block);
            found = after_each ? after_each(name) : std::string();
        }
    };
    block.data = source;
    block.output = output;
    send(CMD_DESCRIBE, "CMD_DESCRIBE");
    send(5, "the unanswered code 5");
    if (plugin.kind == plugin_kind::palette) {
        send(CMD_ENTRY_SIZE, "CMD_ENTRY_SIZE");
        block.entry_count = entries;
        send(CMD_WRITE_PALETTE, "CMD_WRITE_PALETTE");
    } else if (plugin.kind == plugin_kind::picture) {
        set_geometry(block, worked_example);
        send(CMD_PICTURE_SIZE, "CMD_PICTURE_SIZE");
        send(CMD_WRITE_PICTURE, "CMD_WRITE_PICTURE");
    }
    return found;
}

// What a palette or picture plug-in writes for a source of the check's own: all words of a
// 2-byte format, else a spread of entries; the worked example of a picture.
std::vector<unsigned char> results(const subject &plugin, process_function process, std::int32_t &error) {
    memory_stream out;
    if (plugin.kind == plugin_kind::picture) {
        const std::vector<unsigned char> source = spread_bytes(36, 17);
        return picture_write(out, process, source.data(), worked_example, 0, error);
    }
    const std::optional<std::int32_t> size = usable_entry_size(process);
    if (!size) {
        return {};
    }
    const std::vector<unsigned char> source = palette_source(65536, *size, 17);
    std::vector<unsigned char> all;
    for (std::size_t first = 0; first < 65536; first += 256) {
        const auto part = palette_write(out, process, &source[first * static_cast<std::size_t>(*size)], 256, *size, error);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace

std::string check_record_end(const subject &plugin, process_function process) {
    guarded_pages page(1);
    auto *block = new (page.start() + page.size() - sizeof(process_block)) process_block{};
    const std::vector<unsigned char> source = spread_bytes(entries * room_an_entry, 19);
    memory_stream out;
    return each_command(plugin, process, *block, source.data(), out.stream());
}

std::string check_kept_pointers(const subject &plugin, process_function process) {
    const std::size_t source_pages = (entries * room_an_entry + guarded_pages::page_size() - 1) / guarded_pages::page_size();
    guarded_pages first_record(1), first_source(source_pages);
    const std::vector<unsigned char> bytes = spread_bytes(first_source.size(), 23);
    std::memcpy(first_source.start(), bytes.data(), bytes.size());
    memory_stream first_out;
    if (std::string found =
            each_command(plugin, process, *new (first_record.start()) process_block{}, first_source.start(), first_out.stream());
        !found.empty()) {
        return found;
    }
    std::vector<unsigned char> taken;
    first_out.take_written(taken);
    const bool counting = plugin.writes != nullptr && plugin.writes->counting();
    if (counting) {
        plugin.writes->take(first_out.stream());
    }
    // The first calls' record and source are the host's again: no access to them from here on.
    first_record.forbid(0, 1);
    first_source.forbid(0, source_pages);
    process_block block{};
    memory_stream out;
    return each_command(plugin, process, block, bytes.data(), out.stream(), [&](const char *during) {
        first_out.take_written(taken);
        if (!taken.empty()) {
            return std::string(during) + " with a stream of its own wrote " + bytes_text(taken.size()) +
                   " to the stream of an earlier call";
        }
        // A block write of nothing uses the stream too.
        const std::vector<block_write> writes = counting ? plugin.writes->take(first_out.stream()) : std::vector<block_write>{};
        return writes.empty() ? std::string()
                              : std::string(during) + " with a stream of its own made " + described_writes(writes) +
                                    " to the stream of an earlier call";
    });
}

std::string check_floating_point(const subject &plugin, process_function process) {
    const floating_point_settings found_as = current_floating_point_settings();
    const std::vector<unsigned char> source = spread_bytes(entries * room_an_entry, 29);
    memory_stream out;
    process_block block{};
    if (std::string found = each_command(plugin, process, block, source.data(), out.stream(),
                                         [&](const char *during) {
                                             const std::string change =
                                                 settings_change(found_as, current_floating_point_settings());
                                             return change.empty() ? change : "after " + std::string(during) + ", " + change;
                                         });
        !found.empty()) {
        return found;
    }
    std::int32_t error = 0;
    const std::vector<unsigned char> expected = results(plugin, process, error);
    for (const floating_point_mode &mode : floating_point_modes()) {
        std::fenv_t saved;
        std::fegetenv(&saved);
        mode.enter();
        const floating_point_settings entered = current_floating_point_settings();
        const std::vector<unsigned char> written = results(plugin, process, error);
        const std::string change = settings_change(entered, current_floating_point_settings());
        std::fesetenv(&saved);
        if (written != expected) {
            return std::string("with ") + mode.name + " the results came out as " + differing(written, expected);
        }
        // A plug-in that sets the mode it needs leaves the one it found only where that is its own.
        if (!change.empty()) {
            return std::string("with ") + mode.name + ", " + change;
        }
    }
    return {};
}

std::string check_signals(const subject &plugin, process_function process) {
    const std::vector<signal_disposition> found_as = current_signal_dispositions();
    const std::vector<unsigned char> source = spread_bytes(entries * room_an_entry, 47);
    memory_stream out;
    process_block block{};
    return each_command(plugin, process, block, source.data(), out.stream(), [&](const char *during) {
        const std::vector<signal_disposition> now = current_signal_dispositions();
        for (const signal_disposition &before : found_as) {
            const auto after = std::find_if(now.begin(), now.end(),
                                            [&](const signal_disposition &each) { return each.number == before.number; });
            if (after != now.end() && after->state != before.state) {
                return std::string(during) + " changed what " + before.name + " does: " + before.state + " became " +
                       after->state;
            }
        }
        return std::string();
    });
}

std::string check_threads(const subject &plugin, process_function process) {
    // Each thread writes its picture up to 100 times, or until it has written some 1 MiB: the
    // threads of 64 KiB lines call 4 times, whose calls are long enough to meet many of the others.
    constexpr int threads = 8, rounds = 100;
    constexpr std::size_t bytes_a_thread = std::size_t{1} << 20;
    // The first writes of all threads meet, wherever the counter sees the writes.
    if (plugin.writes != nullptr && plugin.writes->counting()) {
        write_counter::gather(threads);
    }
    std::vector<std::string> found(threads);
    std::vector<system_thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            // Lines of 64 KiB and more, long lines and short ones, whose calls meet more often.
            const picture_geometry geometry = t % 4 == 0   ? picture_geometry{65536 + 8 * t, 4, 2, 2}
                                              : t % 2 == 0 ? picture_geometry{256 + 8 * t, 1 + t, 4, 1 + t % 3}
                                                           : picture_geometry{1 + t / 2, t % 3, 64, 2};
            const auto span =
                static_cast<std::size_t>((geometry.line_bytes + geometry.line_gap) * geometry.rows * geometry.planes);
            const std::vector<unsigned char> source = spread_bytes(span, static_cast<std::uint32_t>(31 + t));
            const std::vector<unsigned char> expected = lines_without_gaps(source.data(), geometry);
            std::int32_t error = 0;
            memory_stream out;
            const int own_rounds =
                static_cast<int>(std::clamp<std::size_t>(bytes_a_thread / std::max<std::size_t>(expected.size(), 1), 1, rounds));
            for (int round = 0; round < own_rounds && found[t].empty(); ++round) {
                const std::vector<unsigned char> written = picture_write(out, process, source.data(), geometry, 0, error);
                if (written != expected || error != 0) {
                    found[t] = "on thread " + std::to_string(t + 1) + " of " + std::to_string(threads) + ", write " +
                               std::to_string(round + 1) + " gave " + written_with_error(written, expected, error);
                }
            }
        });
    }
    for (system_thread &each : running) {
        each.join();
    }
    for (const std::string &each : found) {
        if (!each.empty()) {
            met_cause(plugin, cause_of_output("CMD_WRITE_PICTURE"));
            return each;
        }
    }
    return {};
}

namespace {

// Bytes of the record that some commands must leave alone, and which.
struct untouched_field {
    const char *name;
    std::size_t offset;
    std::size_t length;  // as a watchpoint covers it: 1, 2, 4 or 8 bytes
    const char *why;
    bool (*kept_from)(plugin_kind kind, std::int32_t command);
    bool writes_alone = false;  // only its writes break the rule: the plug-in reads it
};

bool every_command(plugin_kind, std::int32_t) { return true; }
bool writes_and_picture_commands(plugin_kind kind, std::int32_t command) {
    return kind == plugin_kind::picture || command == CMD_WRITE_PALETTE;
}
bool picture_commands(plugin_kind kind, std::int32_t) { return kind == plugin_kind::picture; }
bool palette_commands(plugin_kind kind, std::int32_t) { return kind == plugin_kind::palette; }
bool writes_and_picture_commands_but_its_size(plugin_kind kind, std::int32_t command) {
    return command != CMD_PICTURE_SIZE && writes_and_picture_commands(kind, command);
}

constexpr const char *host_own = "the host's own, which no plug-in reads or writes";
constexpr const char *host_writes = "which the host writes and a plug-in only reads";
// host_private1's 3 bytes take two watchpoints: one of 2 bytes and one of 1.
const untouched_field untouched_fields[] = {
    {"host_private1", offsetof(process_block, host_private1), 2, host_own, every_command},
    {"host_private1", offsetof(process_block, host_private1) + 2, 1, host_own, every_command},
    {"host_private2", offsetof(process_block, host_private2), 4, host_own, every_command},
    {"entry_size", offsetof(process_block, entry_size), 4, "which no write and no command of the picture plug-in reads",
     writes_and_picture_commands},
    {"entry_count", offsetof(process_block, entry_count), 4, "which the picture plug-in never reads", picture_commands},
    {"line_bytes", offsetof(process_block, line_bytes), 4, "which a palette plug-in never reads", palette_commands},
    {"line_gap", offsetof(process_block, line_gap), 4, "which a palette plug-in never reads", palette_commands},
    {"rows", offsetof(process_block, rows), 4, "which a palette plug-in never reads", palette_commands},
    {"planes", offsetof(process_block, planes), 4, "which a palette plug-in never reads", palette_commands},
    {"picture_size", offsetof(process_block, picture_size), 4,
     "which no write reads and the picture plug-in only writes, in CMD_PICTURE_SIZE", writes_and_picture_commands_but_its_size},
    // The host's fields, which a plug-in reads but never writes, not even to put back what they held.
    {"command", offsetof(process_block, command), 4, host_writes, every_command, true},
    {"data", offsetof(process_block, data), sizeof(void *), host_writes, every_command, true},
    {"output", offsetof(process_block, output), sizeof(void *), host_writes, every_command, true},
    {"line_bytes", offsetof(process_block, line_bytes), 4, host_writes, every_command, true},
    {"rows", offsetof(process_block, rows), 4, host_writes, every_command, true},
    {"planes", offsetof(process_block, planes), 4, host_writes, every_command, true},
    {"entry_count", offsetof(process_block, entry_count), 4, host_writes, every_command, true},
    {"line_gap", offsetof(process_block, line_gap), 4, host_writes, every_command, true},
};

}  // namespace

std::string check_untouched_fields(const subject &plugin, process_function process) {
    const plugin_kind kind = plugin.kind.value_or(plugin_kind::palette);
    const std::vector<unsigned char> source = spread_bytes(entries * room_an_entry, 29);
    memory_stream out;
    // The fields in turns of as many as there are watchpoints, every command in each turn.
    constexpr std::size_t field_count = std::size(untouched_fields);
    for (std::size_t first = 0; first < field_count; first += access_watch::most_ranges) {
        const std::size_t count = std::min(access_watch::most_ranges, field_count - first);
        process_block block{};
        std::vector<watched_range> ranges;
        for (std::size_t k = first; k < first + count; ++k) {
            ranges.push_back({reinterpret_cast<const unsigned char *>(&block) + untouched_fields[k].offset,
                              untouched_fields[k].length, untouched_fields[k].writes_alone});
        }
        access_watch watch(ranges);
        if (!watch.unavailable().empty()) {
            throw check_not_run{watch.unavailable()};
        }
        const auto touched = [&](const char *during) {
            const std::vector<std::uint64_t> accesses = watch.stop();
            taken_from(out);
            for (std::size_t k = 0; k < accesses.size(); ++k) {
                const untouched_field &field = untouched_fields[first + k];
                if (accesses[k] > 0 && field.kept_from(kind, block.command)) {
                    const std::string bytes = field.length == 1 ? "byte " + std::to_string(field.offset)
                                                                : "bytes " + std::to_string(field.offset) + " to " +
                                                                      std::to_string(field.offset + field.length - 1);
                    if (plugin.causes_found != nullptr) {
                        plugin.causes_found->push_back(cause_of_field(field.name, command_name(block.command)));
                    }
                    return std::string(during) + (field.writes_alone ? " wrote " : " touched ") + field.name + " (" + bytes +
                           "), " + field.why;
                }
            }
            return std::string();
        };
        if (std::string found =
                each_command(plugin, process, block, source.data(), out.stream(), touched, [&] { watch.start(); });
            !found.empty()) {
            return found;
        }
    }
    return {};
}
