// SPDX-License-Identifier: MIT
// Any command and any count into the four palette plug-ins, with a source of exactly the entries
// a write may read; checks the record, the error flag and the stream after every call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_record.h"
#include "known_plugins.h"
#include "pinned_palette_path.h"
#include "plugin_library.h"
#include "streams.h"

namespace {

const std::vector<known_plugin> members = known_plugins_of(plugin_kind::palette);
std::vector<std::unique_ptr<plugin_library>> libraries;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!processor_runs_pinned_path()) {
        std::printf("skipped: this processor does not run the %s path\n", pinned_palette_path().c_str());
        std::exit(0);
    }
    for (const known_plugin &member : members) {
        libraries.push_back(std::make_unique<plugin_library>(plugin_under_test(member.name)));
        if (libraries.back()->entry() == nullptr) {
            finding(libraries.back()->failure().c_str());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_input input(data, size);
    const std::uint8_t choice = input.byte();
    const known_plugin &plugin = members[choice % members.size()];
    // Mostly the codes around the answered ones, sometimes any 32-bit value.
    const std::int32_t command = choice & 0x80 ? input.int32() : input.byte() % 7 - 1;
    const std::int32_t count = input.count(300);
    const std::int32_t entries = count < 0 ? 0 : (count > 256 ? 256 : count);
    const std::size_t source_size = static_cast<std::size_t>(entries) * plugin.entry_size;
    // Exactly what a write may read: a byte more is a heap overflow.
    std::unique_ptr<unsigned char[]> source(new unsigned char[source_size]);
    for (std::size_t i = 0; i < source_size; ++i) {
        source[i] = i < input.rest_size() ? input.rest()[i] : static_cast<unsigned char>(i * 7);
    }

    memory_stream out;
    guarded_record record(choice);
    process_block &block = record.block();
    block.command = command;
    block.entry_count = count;
    block.data = source.get();
    block.output = out.stream();
    record.settle();
    libraries[choice % members.size()]->entry()(&block);
    const std::vector<unsigned char> written = out.take();

    if (block.error != 0 && block.error != 1) {
        finding("error is neither 0 nor 1");
    }
    const std::size_t length = std::strlen(plugin.description);
    switch (command) {
    case CMD_DESCRIBE:
        if (std::memcmp(block.description, plugin.description, length + 1) != 0 ||
            !record.changed_outside(offsetof(process_block, description), offsetof(process_block, description) + length + 1)
                 .empty()) {
            finding("the description is wrong or spills");
        }
        break;
    case CMD_ENTRY_SIZE:
        if (block.entry_size != plugin.entry_size ||
            !record.changed_outside(offsetof(process_block, entry_size), offsetof(process_block, entry_size) + 4).empty()) {
            finding("the entry size is wrong or more changed");
        }
        break;
    case CMD_WRITE_PALETTE: {
        const auto expected = reference_triplets(plugin, source.get(), static_cast<std::size_t>(entries));
        if (!record.changed_outside().empty() || block.error != (count != entries ? 1 : 0) || written != expected) {
            finding("the palette write is wrong");
        }
        break;
    }
    default:
        if (!record.changed_outside().empty() || block.error != 0 || written.size() != 0) {
            finding("an unanswered code changed something");
        }
    }
    if (command != CMD_WRITE_PALETTE && written.size() != 0) {
        finding("a command other than the write wrote to the stream");
    }
    return 0;
}
