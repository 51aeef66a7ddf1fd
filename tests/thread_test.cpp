// SPDX-License-Identifier: MIT
// Calls at the same time: the picture plug-in from many threads with a record and a stream
// each, and the four palette plug-ins each on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "known_plugins.h"
#include "loaded_plugin.h"
#include "record_image.h"
#include "spread_bytes.h"
#include "test_streams.h"

namespace {

namespace at = record_layout;
using bytes = std::vector<unsigned char>;

constexpr int rounds = 40;

TEST(threads, picture_plugin_serves_many_threads_with_their_own_records_and_streams) {
    loaded_plugin plugin("image_planerows");
    ASSERT_TRUE(plugin.ready());
    constexpr int thread_count = 8;
    std::vector<bytes> sources;
    std::vector<bytes> expected(thread_count);
    for (int t = 0; t < thread_count; ++t) {
        sources.push_back(spread_bytes(static_cast<std::size_t>(t + 3) * 7 * 4, static_cast<std::uint32_t>(t + 1)));
        // t + 3 rows of 4 planes of 5-byte lines with 2-byte gaps.
        for (std::size_t line = 0; line < static_cast<std::size_t>(t + 3) * 4; ++line) {
            expected[t].insert(expected[t].end(), sources[t].begin() + 7 * line, sources[t].begin() + 7 * line + 5);
        }
    }
    std::vector<std::unique_ptr<captured_stream>> streams;
    for (int t = 0; t < thread_count; ++t) {
        streams.push_back(std::make_unique<captured_stream>());
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                record_image record;
                record.set(at::command, 4);
                record.set_pointer(at::data, sources[t].data());
                record.set_pointer(at::output, streams[t]->stream());
                record.set(at::line_bytes, 5);
                record.set(at::line_gap, 2);
                record.set(at::rows, t + 3);
                record.set(at::planes, 4);
                plugin.call(record);
                failures += record.get(at::error) != 0;
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    for (int t = 0; t < thread_count; ++t) {
        bytes all;
        for (int round = 0; round < rounds; ++round) {
            all.insert(all.end(), expected[t].begin(), expected[t].end());
        }
        EXPECT_EQ(streams[t]->contents(), all) << "thread " << t;
    }
}

TEST(threads, palette_plugins_run_at_the_same_time_as_each_other) {
    const std::vector<known_plugin> palettes = known_plugins_of(plugin_kind::palette);
    const int plugin_count = static_cast<int>(palettes.size());
    std::vector<std::unique_ptr<loaded_plugin>> plugins;
    std::vector<bytes> sources;
    std::vector<std::unique_ptr<captured_stream>> streams;
    for (int p = 0; p < plugin_count; ++p) {
        plugins.push_back(std::make_unique<loaded_plugin>(palettes[p].name));
        ASSERT_TRUE(plugins.back()->ready());
        sources.push_back(
            spread_bytes(256 * static_cast<std::size_t>(palettes[p].entry_size) * rounds, static_cast<std::uint32_t>(p + 11)));
        streams.push_back(std::make_unique<captured_stream>());
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < plugin_count; ++p) {
        threads.emplace_back([&, p] {
            const std::size_t stride = 256 * static_cast<std::size_t>(palettes[p].entry_size);
            for (int round = 0; round < rounds; ++round) {
                record_image record;
                record.set(at::command, 2);
                record.set_pointer(at::data, sources[p].data() + stride * static_cast<std::size_t>(round));
                record.set(at::entry_count, 256);
                record.set_pointer(at::output, streams[p]->stream());
                plugins[p]->call(record);
                failures += record.get(at::error) != 0;
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    for (int p = 0; p < plugin_count; ++p) {
        EXPECT_EQ(streams[p]->contents(), reference_triplets(palettes[p], sources[p].data(), 256 * rounds)) << palettes[p].name;
    }
}

}  // namespace
