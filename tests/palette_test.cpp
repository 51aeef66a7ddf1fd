// SPDX-License-Identifier: MIT
// The palette frame and its members: what plughost validate does not hold any plug-in to (counts
// and sources beyond the contract's limits, the format's documented examples), and their reads
// of the entries under the memory checkers that run this program.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "guarded_memory.h"
#include "known_plugins.h"
#include "loaded_plugin.h"
#include "record_image.h"
#include "spread_bytes.h"
#include "stream_writes.h"
#include "test_streams.h"

namespace {

namespace at = record_layout;
using bytes = std::vector<unsigned char>;

void prepare_write(record_image &record, const void *data, std::int32_t count, FILE *output) {
    record.set(at::command, 2);
    record.set_pointer(at::data, data);
    record.set(at::entry_count, count);
    record.set_pointer(at::output, output);
    record.set(at::error, 1);
}

class palette_plugin : public testing::TestWithParam<known_plugin> {
protected:
    loaded_plugin plugin{GetParam().name};
    const std::size_t entry_size = static_cast<std::size_t>(GetParam().entry_size);

    // Writes `count` entries from `data` and checks that only `error` changed in the record.
    std::int32_t write(const void *data, std::int32_t count, FILE *output) {
        record_image record;
        prepare_write(record, data, count, output);
        const auto before = record.bytes();
        plugin.call(record);
        EXPECT_TRUE(record.unchanged_except(before, {at::error}));
        return record.get(at::error);
    }
};

TEST_P(palette_plugin, decodes_a_full_palette_in_one_block_write_reading_only_its_entries) {
    ASSERT_TRUE(plugin.ready());
    const bytes source = spread_bytes(256 * entry_size);
    guarded_bytes guarded(source.size());
    std::memcpy(guarded.data(), source.data(), source.size());
    captured_stream out;
    stream_writes probe(plugin, out.stream());
    EXPECT_EQ(write(guarded.data(), 256, out.stream()), 0);
    EXPECT_EQ(out.contents(), reference_triplets(GetParam(), source.data(), 256));
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    ASSERT_EQ(probe.writes().size(), 1u);
    EXPECT_EQ(probe.writes()[0].element_size, 1u);
    EXPECT_EQ(probe.writes()[0].count, 768u);
}

// Every count meets the several-entries-a-step path and the entry-by-entry rest at another
// point; each source ends where an inaccessible page begins.
TEST_P(palette_plugin, decodes_every_count_reading_only_its_entries) {
    ASSERT_TRUE(plugin.ready());
    const bytes source = spread_bytes(256 * entry_size, 5);
    for (std::int32_t count = 0; count <= 256; ++count) {
        const std::size_t size = static_cast<std::size_t>(count) * entry_size;
        guarded_bytes guarded(size);
        std::copy_n(source.begin(), size, guarded.data());
        captured_stream out;
        EXPECT_EQ(write(guarded.data(), count, out.stream()), 0) << count << " entries";
        EXPECT_EQ(out.contents(), reference_triplets(GetParam(), source.data(), count)) << count << " entries";
    }
}

TEST_P(palette_plugin, zero_entries_read_nothing_and_issue_one_empty_write) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    captured_stream out;
    stream_writes probe(plugin, out.stream());
    EXPECT_EQ(write(nothing.data(), 0, out.stream()), 0);
    EXPECT_TRUE(out.contents().empty());
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    ASSERT_EQ(probe.writes().size(), 1u);
    EXPECT_EQ(probe.writes()[0].count, 0u);
}

TEST_P(palette_plugin, counts_beyond_the_staging_area_write_256_entries_and_report_the_shortfall) {
    ASSERT_TRUE(plugin.ready());
    const bytes source = spread_bytes(256 * entry_size, 5);
    guarded_bytes guarded(source.size());
    std::memcpy(guarded.data(), source.data(), source.size());
    for (const std::int32_t count : {257, 1000, INT_MAX}) {
        captured_stream out;
        stream_writes probe(plugin, out.stream());
        EXPECT_EQ(write(guarded.data(), count, out.stream()), 1) << count;
        EXPECT_EQ(out.contents(), reference_triplets(GetParam(), source.data(), 256)) << count;
        ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
        ASSERT_EQ(probe.writes().size(), 1u);
        EXPECT_EQ(probe.writes()[0].count, 768u);
    }
}

TEST_P(palette_plugin, negative_counts_read_nothing_write_nothing_and_fail) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    for (const std::int32_t count : {-1, -256, INT_MIN}) {
        captured_stream out;
        stream_writes probe(plugin, out.stream());
        EXPECT_EQ(write(nothing.data(), count, out.stream()), 1) << count;
        EXPECT_TRUE(out.contents().empty());
        ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
        ASSERT_EQ(probe.writes().size(), 1u);
        EXPECT_EQ(probe.writes()[0].count, 0u);
    }
}

TEST_P(palette_plugin, a_missing_stream_takes_nothing) {
    ASSERT_TRUE(plugin.ready());
    const bytes source = spread_bytes(5 * entry_size);
    stream_writes probe(plugin, nullptr);
    EXPECT_EQ(write(source.data(), 5, nullptr), 1);
    EXPECT_EQ(write(source.data(), 0, nullptr), 0);
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    EXPECT_TRUE(probe.writes().empty());
}

TEST_P(palette_plugin, missing_source_entries_write_nothing_and_fail) {
    ASSERT_TRUE(plugin.ready());
    captured_stream out;
    EXPECT_EQ(write(nullptr, 3, out.stream()), 1);
    EXPECT_TRUE(out.contents().empty());
    EXPECT_EQ(write(nullptr, 0, out.stream()), 0) << "no entries need no source";
}

INSTANTIATE_TEST_SUITE_P(members, palette_plugin, testing::ValuesIn(known_plugins_of(plugin_kind::palette)),
                         [](const auto &info) { return std::string(info.param.name); });

// Decoding, against the format tables.
struct decoding_case {
    const char *plugin;
    bytes source;
    bytes triplets;
};

class palette_decoding : public testing::TestWithParam<decoding_case> {};

TEST_P(palette_decoding, gives_the_documented_triplets) {
    const decoding_case &example = GetParam();
    loaded_plugin plugin(example.plugin);
    ASSERT_TRUE(plugin.ready());
    captured_stream out;
    record_image record;
    const std::size_t entry = example.source.size() * 3 / example.triplets.size();
    prepare_write(record, example.source.data(), static_cast<std::int32_t>(example.source.size() / entry), out.stream());
    plugin.call(record);
    EXPECT_EQ(record.get(at::error), 0);
    EXPECT_EQ(out.contents(), example.triplets);
}

INSTANTIATE_TEST_SUITE_P(
    examples, palette_decoding,
    testing::Values(
        decoding_case{"colormap_alpha32",
                      {0x80, 0x11, 0x22, 0x33, 0x00, 0x11, 0x22, 0x33, 0xFF, 0x11, 0x22, 0x33, 0x7F, 0xFF, 0x00, 0x80},
                      {0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0xFF, 0x00, 0x80}},
        decoding_case{"colormap_triple24", {0x00, 0x7F, 0xFF, 0x12, 0x34, 0x56}, {0x00, 0x7F, 0xFF, 0x12, 0x34, 0x56}},
        decoding_case{"colormap_word12",
                      {0x0A, 0xBC, 0xFF, 0xFF, 0x0F, 0xFF, 0x12, 0x34, 0xF0, 0x00},
                      {0xA0, 0xB0, 0xC0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0x20, 0x30, 0x40, 0x00, 0x00, 0x00}},
        decoding_case{"colormap_word9",
                      {0x02, 0x46, 0x01, 0x23, 0x07, 0x77, 0xFF, 0xFF, 0xF8, 0x88, 0x00, 0x00, 0x04, 0x56},
                      {72, 145, 218, 36, 72, 109, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 145, 182, 218}}),
    [](const auto &info) { return std::string(info.param.plugin) + "_" + std::to_string(info.index); });

class word_formats : public testing::TestWithParam<const char *> {};

TEST_P(word_formats, every_word_decodes_as_the_formula_says) {
    loaded_plugin plugin(GetParam());
    ASSERT_TRUE(plugin.ready());
    bytes words(2 * 65536);
    for (unsigned word = 0; word < 65536; ++word) {
        words[2 * word] = static_cast<unsigned char>(word >> 8);
        words[2 * word + 1] = static_cast<unsigned char>(word);
    }
    captured_stream out;
    for (unsigned first = 0; first < 65536; first += 256) {
        record_image record;
        prepare_write(record, &words[2 * first], 256, out.stream());
        plugin.call(record);
        ASSERT_EQ(record.get(at::error), 0);
    }
    EXPECT_EQ(out.contents(), reference_triplets(*find_known_plugin(GetParam()), words.data(), 65536));
}

// Every palette format of 2-byte entries, over all 65536 of them.
std::vector<const char *> word_format_names() {
    std::vector<const char *> names;
    for (const known_plugin &plugin : known_plugins_of(plugin_kind::palette)) {
        if (plugin.entry_size == 2) {
            names.push_back(plugin.name);
        }
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(exhaustive, word_formats, testing::ValuesIn(word_format_names()));

}  // namespace
