// SPDX-License-Identifier: MIT
// The memory stream that a host hands to a plug-in many times in turn: each take hands over the
// bytes of the writes since the last one, never bytes of an earlier, longer turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "streams.h"

namespace {

std::vector<unsigned char> bytes_of(const std::string &text) { return {text.begin(), text.end()}; }

TEST(memory_stream, takes_each_turn_of_writes_apart) {
    memory_stream stream;
    std::vector<unsigned char> taken = bytes_of("left from before");
    const char *turns[] = {"a longer first turn", "short", "", "x", "and a last one after an empty turn"};
    for (const std::string turn : turns) {
        ASSERT_EQ(std::fwrite(turn.data(), 1, turn.size(), stream.stream()), turn.size());
        stream.take_written(taken);
        EXPECT_EQ(taken, bytes_of(turn)) << turn;
    }
    ASSERT_EQ(std::fwrite("end", 1, 3, stream.stream()), 3u);
    EXPECT_EQ(stream.take(), bytes_of("end"));
}

}  // namespace
