// SPDX-License-Identifier: MIT
// Any command and any geometry into the picture plug-in, with a source of exactly the bytes a
// write may read (the last gap excluded); checks the record, the error flag and the stream.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_record.h"
#include "plugin_library.h"
#include "streams.h"

namespace {

plugin_library *library;

// Pictures larger than this are only sized, not written, to keep each run short.
constexpr __int128 largest_written_span = 1 << 20;
constexpr __int128 most_written_lines = 1 << 16;

const char description[] = "Interleaved planar picture";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    library = new plugin_library(plugin_path(default_plugin_directory(), "image_planerows"));
    if (library->entry() == nullptr) {
        finding(library->failure().c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_input input(data, size);
    const std::uint8_t choice = input.byte();
    const std::int32_t command = choice & 0x80 ? input.int32() : input.byte() % 7 - 1;
    const std::int32_t line_bytes = input.count(64);
    const std::int32_t line_gap = input.count(16);
    const std::int32_t rows = input.count(16);
    const std::int32_t planes = input.count(8);

    const __int128 span = (__int128{line_gap} + line_bytes) * rows * planes;
    const bool drawn = rows > 0 && planes > 0;
    const bool sound = !drawn || (line_bytes >= 0 && line_gap >= 0 && span <= INT32_MAX);
    const __int128 lines = drawn ? __int128{rows} * planes : 0;
    if (command == CMD_WRITE_PICTURE && sound && drawn && (span > largest_written_span || lines > most_written_lines)) {
        return 0;
    }
    // A sound write reads every line but not the gap after the last one.
    const std::size_t readable = command == CMD_WRITE_PICTURE && sound && drawn && line_bytes > 0
                                     ? static_cast<std::size_t>((lines - 1) * (__int128{line_bytes} + line_gap) + line_bytes)
                                     : 0;
    std::unique_ptr<unsigned char[]> source(new unsigned char[readable]);
    for (std::size_t i = 0; i < readable; ++i) {
        source[i] = static_cast<unsigned char>(i < input.rest_size() ? input.rest()[i] : i * 13);
    }

    memory_stream out;
    guarded_record record(choice);
    process_block &block = record.block();
    block.command = command;
    block.line_bytes = line_bytes;
    block.line_gap = line_gap;
    block.rows = rows;
    block.planes = planes;
    block.data = source.get();
    block.output = out.stream();
    record.settle();
    library->entry()(&block);
    const std::vector<unsigned char> written = out.take();

    if (block.error != 0 && block.error != 1) {
        finding("error is neither 0 nor 1");
    }
    switch (command) {
    case CMD_DESCRIBE:
        if (std::memcmp(block.description, description, sizeof description) != 0 ||
            !record
                 .changed_outside(offsetof(process_block, description), offsetof(process_block, description) + sizeof description)
                 .empty()) {
            finding("the description is wrong or spills");
        }
        break;
    case CMD_PICTURE_SIZE: {
        const std::int32_t expected = span > INT32_MAX   ? INT32_MAX
                                      : span < INT32_MIN ? INT32_MIN
                                                         : static_cast<std::int32_t>(span);
        if (block.picture_size != expected ||
            !record.changed_outside(offsetof(process_block, picture_size), offsetof(process_block, picture_size) + 4).empty()) {
            finding("the picture size is wrong or more changed");
        }
        break;
    }
    case CMD_WRITE_PICTURE: {
        std::vector<unsigned char> expected;
        if (sound && drawn) {
            const auto period = static_cast<std::size_t>(line_bytes) + static_cast<std::size_t>(line_gap);
            for (std::size_t line = 0; line < static_cast<std::size_t>(lines); ++line) {
                expected.insert(expected.end(), source.get() + line * period, source.get() + line * period + line_bytes);
            }
        }
        if (!record.changed_outside().empty() || block.error != (sound ? 0 : 1) || written != expected) {
            finding("the picture write is wrong");
        }
        break;
    }
    default:
        if (!record.changed_outside().empty() || block.error != 0) {
            finding("an unanswered code changed something");
        }
    }
    if (command != CMD_WRITE_PICTURE && written.size() != 0) {
        finding("a command other than the write wrote to the stream");
    }
    return 0;
}
