// SPDX-License-Identifier: MIT
// The slots through which a loaded plug-in calls the C library, which validate points at its
// watch: every plug-in writes with fwrite, so each has a slot for it, on every platform and
// processor (MIPS binds such calls in its GOT, which no relocation names).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import_slots.h"
#include "known_plugins.h"
#include "loaded_plugin.h"

namespace {

class every_plugin_imports : public testing::TestWithParam<known_plugin> {};

TEST_P(every_plugin_imports, have_a_slot_for_fwrite) {
    const loaded_plugin plugin{GetParam().name};
    ASSERT_TRUE(plugin.ready());
    const std::vector<import_slot> slots = import_slots(plugin.library());
    const auto fwrite_slot =
        std::find_if(slots.begin(), slots.end(), [](const import_slot &slot) { return slot.function == "fwrite"; });
    ASSERT_NE(fwrite_slot, slots.end()) << slots.size() << " slots, none for fwrite";
    // A function of another module, as validate's watch tells the calls it judges.
    EXPECT_FALSE(fwrite_slot->data);
    EXPECT_NE(fwrite_slot->provider, module_of(plugin.library()));
    for (const import_slot &slot : slots) {
        EXPECT_NE(*slot.address, nullptr) << slot.function;
    }
}

INSTANTIATE_TEST_SUITE_P(plugins, every_plugin_imports, testing::ValuesIn(known_plugins),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
