// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "validation/scenarios.h"

namespace {

const scenario_parameter two_numbers[] = {{"a", 1, 1000}, {"b", -50, 50}};
scenario no_random(scenario_draw &) { return {}; }
const scenario_family family{two_numbers, {}, no_random};

}  // namespace

// Each number comes as near 0 as still fails, within its limits, also where a number can only
// come down once another has; a number tried with the others as they end is not tried again.
TEST(scenario_shrinking, brings_each_number_to_the_simplest_value_that_still_fails) {
    const struct {
        const char *what;
        bool (*fails)(const scenario &);
        scenario from, smallest;
        int most_tries;  // what the halving needs, with a second round only where one is due
    } cases[] = {
        {"a threshold in the first, the second at 0", [](const scenario &s) { return s[0] >= 700; }, {1000, 0}, {700, 0}, 11},
        {"one in each, the least of a at its limit",
         [](const scenario &s) { return s[0] >= 1 && s[1] <= -20; },
         {900, -50},
         {1, -20},
         9},
        {"a that comes down once b has", [](const scenario &s) { return s[0] >= 100 + s[1]; }, {1000, 40}, {100, 0}, 21},
    };
    for (const auto &each : cases) {
        int tries = 0;
        const scenario smallest = shrunk(
            family, each.from,
            [&](const scenario &s) {
                ++tries;
                return each.fails(s);
            },
            most_shrinking_tries);
        EXPECT_EQ(smallest, each.smallest) << each.what;
        EXPECT_LE(tries, each.most_tries) << each.what;
    }
}

// The tries end at the limit given, with the simplest failure found by then.
TEST(scenario_shrinking, stops_at_the_most_tries_given) {
    int tries = 0;
    const scenario smallest = shrunk(
        family, {1000, 50},
        [&](const scenario &s) {
            ++tries;
            return s[0] >= 3;
        },
        4);
    EXPECT_EQ(tries, 4);
    EXPECT_TRUE(smallest[0] >= 3 && smallest[0] < 1000) << smallest[0];
    EXPECT_EQ(smallest[1], 50) << "the tries ran out before the second number";
}
