// SPDX-License-Identifier: MIT
// The write counter that the behaviour tests and validate rely on sees every block write of a
// plug-in, on every platform: a plug-in that writes each entry on its own is seen doing so.
#include <gtest/gtest.h>

#include <ostream>

#include "plugin_client.h"
#include "plugin_library.h"
#include "spread_bytes.h"
#include "test_streams.h"
#include "write_counter.h"

namespace {

struct counted_plugin {
    const char *name;
    bool broken;         // one of the test plug-ins that break the contract
    std::size_t writes;  // for 4 entries of 3 bytes
};

std::ostream &operator<<(std::ostream &out, const counted_plugin &plugin) { return out << plugin.name; }

class write_counter_test : public testing::TestWithParam<counted_plugin> {};

TEST_P(write_counter_test, sees_each_block_write_that_a_plug_in_makes) {
    const plugin_library library(
        plugin_path(GetParam().broken ? BROKEN_PLUGIN_DIRECTORY : default_plugin_directory(), GetParam().name));
    ASSERT_NE(library.entry(), nullptr) << library.failure();
    write_counter counter(library);
    ASSERT_TRUE(counter.counting());
    const std::vector<unsigned char> entries = spread_bytes(12);
    captured_stream out, other;
    ASSERT_TRUE(write_palette(library.entry(), entries.data(), 4, out.stream()));
    EXPECT_TRUE(counter.take(other.stream()).empty());
    const std::vector<block_write> seen = counter.take(out.stream());
    ASSERT_EQ(seen.size(), GetParam().writes);
    std::size_t bytes = 0;
    for (const block_write &each : seen) {
        EXPECT_EQ(each.element_size, 1u);
        EXPECT_EQ(each.returned, each.count);
        bytes += each.count;
    }
    EXPECT_EQ(bytes, 12u);
    EXPECT_TRUE(counter.take(out.stream()).empty()) << "what was taken is forgotten";
}

// A stream that takes only so many bytes fills as a device does: the write that reaches its end
// hands on what fits and fwrite says so; other streams take all, and so does it again once freed.
TEST_P(write_counter_test, a_stream_that_takes_only_some_bytes_cuts_the_write_that_reaches_them) {
    const plugin_library library(
        plugin_path(GetParam().broken ? BROKEN_PLUGIN_DIRECTORY : default_plugin_directory(), GetParam().name));
    ASSERT_NE(library.entry(), nullptr) << library.failure();
    write_counter counter(library);
    const std::vector<unsigned char> entries = spread_bytes(12);
    captured_stream out, other;
    counter.take_only(out.stream(), 5);
    EXPECT_FALSE(write_palette(library.entry(), entries.data(), 4, out.stream())) << "a short write sets error";
    ASSERT_TRUE(write_palette(library.entry(), entries.data(), 4, other.stream())) << "other streams take all";
    std::vector<std::size_t> returned;
    for (const block_write &each : counter.take(out.stream())) {
        returned.push_back(each.returned);
    }
    // The plug-in that writes each entry alone stops at the short one.
    const std::vector<std::size_t> expected =
        GetParam().writes == 1 ? std::vector<std::size_t>{5} : std::vector<std::size_t>{3, 2};
    EXPECT_EQ(returned, expected);
    const std::vector<unsigned char> taken = out.contents();
    EXPECT_EQ(taken, std::vector<unsigned char>(entries.begin(), entries.begin() + 5));
    EXPECT_EQ(other.contents(), entries);
    counter.take_all(out.stream());
    EXPECT_TRUE(write_palette(library.entry(), entries.data(), 4, out.stream()));
    EXPECT_EQ(out.contents().size(), 5 + entries.size());
}

INSTANTIATE_TEST_SUITE_P(plugins, write_counter_test,
                         testing::Values(counted_plugin{"colormap_per_entry", true, 4},
                                         counted_plugin{"colormap_triple24", false, 1}),
                         [](const testing::TestParamInfo<counted_plugin> &info) { return std::string(info.param.name); });

}  // namespace
