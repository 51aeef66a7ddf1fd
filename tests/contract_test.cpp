// SPDX-License-Identifier: MIT
// What every plug-in answers alike: the description, unanswered codes, the error flag,
// the host's own bytes, loading and unloading.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "forked_child.h"
#include "known_plugins.h"
#include "loaded_plugin.h"
#include "pinned_palette_path.h"
#include "record_image.h"
#include "test_streams.h"

namespace {

namespace at = record_layout;

class every_plugin : public testing::TestWithParam<known_plugin> {
protected:
    loaded_plugin plugin{GetParam().name};
};

TEST_P(every_plugin, describe_writes_text_and_one_terminator_over_what_was_there) {
    ASSERT_TRUE(plugin.ready());
    record_image record;
    record.set(at::command, 0);
    record.set(at::error, 1);
    const auto before = record.bytes();

    plugin.call(record);

    const std::size_t length = std::strlen(GetParam().description);
    EXPECT_EQ(record.text(at::description), GetParam().description);
    EXPECT_EQ(record.bytes()[at::description.offset + length], 0);
    EXPECT_EQ(record.get(at::error), 0);
    EXPECT_TRUE(record.unchanged_except(before, {{"text", at::description.offset, length + 1}, at::error}));
    // The header promises a host at most 29 bytes, the zero byte included.
    static_assert(PROCESS_DESCRIPTION_LIMIT == 29);
    EXPECT_LE(length + 1, std::size_t{PROCESS_DESCRIPTION_LIMIT});
}

TEST_P(every_plugin, describe_replaces_the_start_of_a_longer_text) {
    ASSERT_TRUE(plugin.ready());
    record_image record;
    record.set(at::command, 0);
    char longer[at::description.width];
    std::memset(longer, 'Q', sizeof longer - 1);
    longer[sizeof longer - 1] = '\0';
    auto *field = static_cast<unsigned char *>(record.address()) + at::description.offset;
    std::memcpy(field, longer, sizeof longer);

    plugin.call(record);

    const std::size_t length = std::strlen(GetParam().description);
    EXPECT_EQ(record.text(at::description), GetParam().description);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(field) + length + 1), std::string(sizeof longer - length - 2, 'Q'));
}

TEST_P(every_plugin, codes_it_does_not_answer_change_nothing_but_error) {
    ASSERT_TRUE(plugin.ready());
    const bool palette = GetParam().kind == plugin_kind::palette;
    // The other kind's codes, codes whose low byte is an answered code, and negative codes.
    const std::int32_t codes[] = {palette ? 3 : 1, palette ? 4 : 2, 5, 256, 258, 0x10000004, -1, INT_MIN, INT_MAX};
    for (const std::int32_t code : codes) {
        SCOPED_TRACE(testing::Message() << "command " << code);
        record_image record;
        record.set(at::command, code);
        record.set(at::error, 1);
        const auto before = record.bytes();

        plugin.call(record);

        EXPECT_EQ(record.get(at::error), 0);
        EXPECT_TRUE(record.unchanged_except(before, {at::error}));
    }
}

TEST_P(every_plugin, next_call_clears_the_error_of_a_failed_write) {
    ASSERT_TRUE(plugin.ready());
    const bool palette = GetParam().kind == plugin_kind::palette;
    const unsigned char source[4] = {1, 2, 3, 4};
    const std::int32_t follow_ups[] = {0, palette ? 1 : 3, palette ? 3 : 1, 5, -1};
    for (const std::int32_t follow_up : follow_ups) {
        SCOPED_TRACE(testing::Message() << "then command " << follow_up);
        failing_stream full;
        record_image record;
        record.set(at::command, palette ? 2 : 4);
        record.set_pointer(at::data, source);
        record.set_pointer(at::output, full.stream());
        record.set(at::entry_count, 1);
        record.set(at::rows, 1);
        record.set(at::planes, 1);
        record.set(at::line_bytes, 1);
        record.set(at::line_gap, 0);
        plugin.call(record);
        ASSERT_EQ(record.get(at::error), 1);

        record.set(at::command, follow_up);
        plugin.call(record);
        EXPECT_EQ(record.get(at::error), 0);
    }
}

TEST_P(every_plugin, a_null_record_is_left_alone) {
    ASSERT_TRUE(plugin.ready());
    plugin.call_with_null();
}

TEST_P(every_plugin, loads_and_unloads_successfully) {
    plugin_library library(plugin_under_test(GetParam().name));
    ASSERT_TRUE(library.loaded()) << library.failure();
    EXPECT_TRUE(library.unload());
}

TEST_P(every_plugin, loading_and_unloading_without_a_call_writes_nothing) {
    const std::string path = plugin_under_test(GetParam().name);
    const auto run = run_forked([&path] {
        plugin_library library(path);
        return library.loaded() && library.unload();
    });
    if (!run) {
        GTEST_SKIP() << "this platform cannot copy a process to capture what it prints";
    }
    EXPECT_TRUE(run->succeeded);
    EXPECT_EQ(run->printed, "") << "loading or unloading printed something";
}

INSTANTIATE_TEST_SUITE_P(plugins, every_plugin, testing::ValuesIn(known_plugins),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
