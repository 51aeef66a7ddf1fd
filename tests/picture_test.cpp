// SPDX-License-Identifier: MIT
// The interleaved bitplane picture plug-in: what plughost validate does not hold any plug-in to
// (sizes and geometries beyond the contract's limits, a missing stream or source, how it reads
// the record during a write), and its reads of the source under the memory checkers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "guarded_memory.h"
#include "loaded_plugin.h"
#include "record_image.h"
#include "spread_bytes.h"
#include "stream_writes.h"
#include "test_streams.h"

namespace {

namespace at = record_layout;
using bytes = std::vector<unsigned char>;

struct geometry {
    std::int32_t line_bytes;
    std::int32_t line_gap;
    std::int32_t rows;
    std::int32_t planes;
};

std::ostream &operator<<(std::ostream &out, const geometry &g) {
    return out << "line_bytes " << g.line_bytes << ", line_gap " << g.line_gap << ", rows " << g.rows << ", planes " << g.planes;
}

void set_geometry(record_image &record, const geometry &g) {
    record.set(at::line_bytes, g.line_bytes);
    record.set(at::line_gap, g.line_gap);
    record.set(at::rows, g.rows);
    record.set(at::planes, g.planes);
}

class picture_plugin : public testing::Test {
protected:
    loaded_plugin plugin{"image_planerows"};

    std::int32_t size_of(const geometry &g) {
        record_image record;
        record.set(at::command, 3);
        set_geometry(record, g);
        record.set(at::picture_size, 12345);
        record.set(at::error, 1);
        const auto before = record.bytes();
        plugin.call(record);
        EXPECT_EQ(record.get(at::error), 0);
        EXPECT_TRUE(record.unchanged_except(before, {at::picture_size, at::error}));
        return record.get(at::picture_size);
    }

    // Writes the picture at `data` and checks that only `error` changed in the record.
    std::int32_t write(const geometry &g, const void *data, FILE *output, std::int32_t preset_size = 0) {
        record_image record;
        record.set(at::command, 4);
        set_geometry(record, g);
        record.set_pointer(at::data, data);
        record.set_pointer(at::output, output);
        record.set(at::picture_size, preset_size);
        record.set(at::error, 1);
        const auto before = record.bytes();
        plugin.call(record);
        EXPECT_TRUE(record.unchanged_except(before, {at::error}));
        return record.get(at::error);
    }
};

struct size_case {
    geometry shape;
    std::int32_t size;
};

std::ostream &operator<<(std::ostream &out, const size_case &example) { return out << example.shape << " -> " << example.size; }

class picture_size_query : public picture_plugin, public testing::WithParamInterface<size_case> {};

TEST_P(picture_size_query, is_exact_where_it_fits_and_saturates_beyond) {
    ASSERT_TRUE(plugin.ready());
    EXPECT_EQ(size_of(GetParam().shape), GetParam().size) << GetParam().shape;
}

INSTANTIATE_TEST_SUITE_P(cases, picture_size_query,
                         testing::Values(
                             // The worked examples.
                             size_case{{4, 2, 2, 3}, 36}, size_case{{4, 2, -1, 3}, -18}, size_case{{4, 0, 5, 5}, 100},
                             // A zero factor gives 0 whatever the others hold.
                             size_case{{4, 2, 0, 3}, 0}, size_case{{4, 2, 3, 0}, 0}, size_case{{INT_MAX, INT_MAX, 0, 5}, 0},
                             size_case{{INT_MAX, INT_MAX, 5, 0}, 0}, size_case{{INT_MIN, INT_MIN, INT_MAX, 0}, 0},
                             size_case{{0, 0, INT_MAX, INT_MAX}, 0}, size_case{{7, -7, 9, 9}, 0},
                             // Negative values enter with their sign.
                             size_case{{10, -3, 2, 2}, 28}, size_case{{4, 2, -2, -3}, 36}, size_case{{-4, -2, 2, 3}, -36},
                             // Exact although the sum or a partial product leaves the 32-bit range.
                             size_case{{1 << 30, 1 << 30, -1, 1}, INT_MIN}, size_case{{1 << 30, 1 << 30, 1, -1}, INT_MIN},
                             size_case{{65536, 0, -32768, 1}, INT_MIN}, size_case{{46340, 0, 46340, 1}, 2147395600},
                             size_case{{INT_MAX, 0, 1, 1}, INT_MAX}, size_case{{0, INT_MIN, 1, 1}, INT_MIN},
                             // Beyond the range: the nearest end of it, by the sign of the true value.
                             size_case{{1 << 30, 1 << 30, 1, 1}, INT_MAX}, size_case{{65536, 0, 32768, 1}, INT_MAX},
                             size_case{{46341, 0, 46341, 1}, INT_MAX}, size_case{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, INT_MAX},
                             size_case{{INT_MAX, 0, INT_MIN, INT_MAX}, INT_MIN}, size_case{{INT_MIN, INT_MIN, -1, 1}, INT_MAX},
                             size_case{{INT_MIN, INT_MIN, -1, -1}, INT_MIN}, size_case{{INT_MIN, 0, INT_MIN, INT_MIN}, INT_MIN},
                             size_case{{INT_MIN, INT_MIN, INT_MIN, 1}, INT_MAX}, size_case{{0, INT_MAX, 2, 1}, INT_MAX}));

TEST_F(picture_plugin, writes_each_line_once_without_its_gap_and_never_reads_a_gap) {
    ASSERT_TRUE(plugin.ready());
    const geometry shape{4, 2, 2, 3};
    ASSERT_EQ(size_of(shape), 36);
    // The last gap lies beyond the readable bytes: reading it crashes the test.
    guarded_bytes source(34);
    bytes expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const bool in_gap = i % 6 >= 4;
        source[i] = in_gap ? 0xEE : static_cast<unsigned char>(i);
        if (!in_gap) {
            expected.push_back(source[i]);
        }
    }
    captured_stream out;
    stream_writes probe(plugin, out.stream());
    EXPECT_EQ(write(shape, source.data(), out.stream(), 9999), 0);
    EXPECT_EQ(out.contents(), expected);
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    ASSERT_EQ(probe.writes().size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(probe.writes()[k].source, source.data() + 6 * k) << "line " << k;
        EXPECT_EQ(probe.writes()[k].element_size, 1u);
        EXPECT_EQ(probe.writes()[k].count, 4u);
    }
}

TEST_F(picture_plugin, empty_lines_issue_empty_writes_and_read_nothing) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    captured_stream out;
    stream_writes probe(plugin, out.stream());
    EXPECT_EQ(write({0, 5, 3, 2}, nothing.data(), out.stream()), 0);
    EXPECT_TRUE(out.contents().empty());
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    ASSERT_EQ(probe.writes().size(), 6u);
    for (const block_write &line : probe.writes()) {
        EXPECT_EQ(line.count, 0u);
    }
}

TEST_F(picture_plugin, no_rows_or_no_planes_write_nothing) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    const geometry shapes[] = {{4, 2, 0, 3}, {4, 2, 3, 0}, {4, 2, -1, 3}, {4, 2, 3, -1}, {4, 2, INT_MIN, INT_MIN}};
    for (const geometry &shape : shapes) {
        captured_stream out;
        stream_writes probe(plugin, out.stream());
        EXPECT_EQ(write(shape, nothing.data(), out.stream()), 0) << shape;
        EXPECT_TRUE(out.contents().empty()) << shape;
        ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
        EXPECT_TRUE(probe.writes().empty()) << shape;
    }
}

TEST_F(picture_plugin, geometry_that_would_leave_any_described_source_fails_without_a_write) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    const geometry shapes[] = {{-1, 2, 2, 2},        {4, -1, 2, 2},      {INT_MIN, 0, 1, 1},       {INT_MAX, 1, 1, 1},
                               {65536, 0, 32768, 1}, {0, INT_MAX, 2, 1}, {INT_MAX, INT_MAX, 1, 1}, {1, 0, INT_MAX, 2}};
    for (const geometry &shape : shapes) {
        captured_stream out;
        stream_writes probe(plugin, out.stream());
        EXPECT_EQ(write(shape, nothing.data(), out.stream()), 1) << shape;
        EXPECT_TRUE(out.contents().empty()) << shape;
        ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
        EXPECT_TRUE(probe.writes().empty()) << shape;
    }
}

TEST_F(picture_plugin, a_span_of_exactly_the_largest_size_is_still_written) {
    ASSERT_TRUE(plugin.ready());
    guarded_bytes nothing(0);
    captured_stream out;
    EXPECT_EQ(write({0, INT_MAX, 1, 1}, nothing.data(), out.stream()), 0);
    EXPECT_TRUE(out.contents().empty());
}

TEST_F(picture_plugin, a_missing_stream_takes_nothing) {
    ASSERT_TRUE(plugin.ready());
    const bytes picture = spread_bytes(24);
    stream_writes probe(plugin, nullptr);
    EXPECT_EQ(write({4, 2, 2, 2}, picture.data(), nullptr), 1);
    EXPECT_EQ(write({0, 2, 2, 2}, picture.data(), nullptr), 0) << "lines of no bytes come through whole";
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    EXPECT_TRUE(probe.writes().empty());
}

TEST_F(picture_plugin, a_missing_source_is_not_written_and_fails_unless_nothing_is_read) {
    ASSERT_TRUE(plugin.ready());
    captured_stream out;
    stream_writes probe(plugin, out.stream());
    EXPECT_EQ(write({4, 2, 2, 2}, nullptr, out.stream()), 1);
    EXPECT_EQ(write({0, 2, 2, 2}, nullptr, out.stream()), 0) << "lines of no bytes come through whole";
    ASSERT_TRUE(probe.counted()) << "the block writes of a project plug-in are always seen";
    EXPECT_TRUE(probe.writes().empty());
    EXPECT_TRUE(out.contents().empty());
}

// The write reads the loop's fields anew on every pass, and each line its length and stream for
// its write and its gap after it; only data once. A host that changes them during the call (which no host may do) shows it.
struct changed_during_the_call {
    const char *what;
    std::size_t during_line;  // from 1
    std::function<void(record_image &record)> change;
    bytes expected;  // from a source whose byte k is k, 6-byte periods of a 4-byte line and a 2-byte gap
};

TEST_F(picture_plugin, reads_the_geometry_anew_for_every_line_and_data_once) {
    ASSERT_TRUE(plugin.ready());
    if (!calling_stream::available()) {
        GTEST_SKIP() << "this platform makes no stream that calls the test back";
    }
    bytes source(64);
    for (std::size_t k = 0; k < source.size(); ++k) {
        source[k] = static_cast<unsigned char>(k);
    }
    const auto lines_at = [&](std::initializer_list<std::pair<std::size_t, std::size_t>> spans) {
        bytes out;
        for (const auto &[from, count] : spans) {
            out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(from),
                       source.begin() + static_cast<std::ptrdiff_t>(from + count));
        }
        return out;
    };
    captured_stream other;
    const changed_during_the_call cases[] = {
        {"rows lowered", 2, [](record_image &r) { r.set(at::rows, 1); }, lines_at({{0, 4}, {6, 4}})},
        {"planes lowered", 1, [](record_image &r) { r.set(at::planes, 1); }, lines_at({{0, 4}, {6, 4}})},
        {"line_bytes changed", 1, [](record_image &r) { r.set(at::line_bytes, 2); },
         lines_at({{0, 4}, {6, 2}, {10, 2}, {14, 2}})},
        {"line_gap changed", 2, [](record_image &r) { r.set(at::line_gap, 0); }, lines_at({{0, 4}, {6, 4}, {10, 4}, {14, 4}})},
        {"data changed", 1, [&](record_image &r) { r.set_pointer(at::data, source.data() + 40); },
         lines_at({{0, 4}, {6, 4}, {12, 4}, {18, 4}})},
        {"output changed", 3, [&](record_image &r) { r.set_pointer(at::output, other.stream()); },
         lines_at({{0, 4}, {6, 4}, {12, 4}})},
    };
    for (const changed_during_the_call &each : cases) {
        record_image record;
        std::size_t lines = 0;
        calling_stream out([&](std::size_t) {
            if (++lines == each.during_line) {
                each.change(record);
            }
        });
        record.set(at::command, 4);
        set_geometry(record, {4, 2, 2, 2});
        record.set_pointer(at::data, source.data());
        record.set_pointer(at::output, out.stream());
        plugin.call(record);
        EXPECT_EQ(record.get(at::error), 0) << each.what;
        EXPECT_EQ(out.contents(), each.expected) << each.what;
    }
    EXPECT_EQ(stream_contents(other.stream()), lines_at({{18, 4}})) << "the line after output changed went there";
}

}  // namespace
