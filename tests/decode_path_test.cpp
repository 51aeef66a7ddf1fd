// SPDX-License-Identifier: MIT
// The decode paths on a format that no member has (one program per folder of decode_formats/):
// every path this processor runs gives the triplets that the format's decoder gives one entry at
// a time, reads only the entries and writes only inside the room of 256 triplets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analyses/byte_picks.h"
#include "analyses/nibble_tables.h"
#include "decode_paths.h"
#include "format.h"
#include "guarded_memory.h"
#include "pinned_palette_path.h"

// The build names the way the shuffling paths are expected to take, so that the program tests it.
static_assert(byte_picks_of<palette_format>.applies == (EXPECTED_BYTE_PICKS != 0));
static_assert(nibble_decoding_of<palette_format>.applies == (EXPECTED_NIBBLE_TABLES != 0));

namespace {

struct decode_path {
    const char *name;
    decode_function decode;
};

const decode_path paths[] = {
#define DECODE_PATH(name) {#name, decode_##name},
#include "decode_paths.def"
#undef DECODE_PATH
};

void PrintTo(const decode_path &path, std::ostream *out) { *out << path.name; }

constexpr std::size_t room = 3 * triplet_room;
constexpr unsigned char untouched = 0xA5;
constexpr std::size_t size = palette_format::entry_size;

class decoding : public testing::TestWithParam<decode_path> {
protected:
    void SetUp() override {
        if (!processor_runs(GetParam().name)) {
            GTEST_SKIP() << "this processor has no " << GetParam().name;
        }
    }

    // Decodes `count` entries from a source that ends at an inaccessible page, and compares.
    void expect_decoded(const std::vector<unsigned char> &source, std::int32_t count, const std::string &what) {
        guarded_bytes entries(source.size());
        std::copy(source.begin(), source.end(), entries.data());
        std::vector<unsigned char> expected(room + 32, untouched);
        std::vector<unsigned char> actual(room + 32, untouched);
        decode_rest<palette_format>(entries.data(), 0, count, expected.data());
        GetParam().decode(entries.data(), count, actual.data());
        const auto decoded = static_cast<std::ptrdiff_t>(3 * count);
        EXPECT_TRUE(std::equal(actual.begin(), actual.begin() + decoded, expected.begin())) << what;
        EXPECT_TRUE(std::all_of(actual.begin() + room, actual.end(), [](unsigned char byte) { return byte == untouched; }))
            << what << ": written past the room";
    }
};

TEST_P(decoding, gives_the_decoders_triplets_for_every_count) {
    std::mt19937 random(20261223);
    std::vector<unsigned char> all(size * triplet_room);
    std::generate(all.begin(), all.end(), [&random] { return static_cast<unsigned char>(random()); });
    for (std::int32_t count = 0; count <= triplet_room; ++count) {
        expect_decoded({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size * count)}, count,
                       std::to_string(count) + " entries");
    }
}

TEST_P(decoding, gives_the_decoders_triplets_for_every_word) {
    if (size != 2) {
        GTEST_SKIP() << "entries of " << size << " bytes";
    }
    for (unsigned first = 0; first < 0x10000; first += triplet_room) {
        std::vector<unsigned char> words;
        for (unsigned word = first; word < first + triplet_room; ++word) {
            words.push_back(static_cast<unsigned char>(word >> 8));
            words.push_back(static_cast<unsigned char>(word));
        }
        expect_decoded(words, triplet_room, "words from " + std::to_string(first));
    }
}

INSTANTIATE_TEST_SUITE_P(paths, decoding, testing::ValuesIn(paths),
                         [](const testing::TestParamInfo<decode_path> &path) { return std::string(path.param.name); });

}  // namespace
