// SPDX-License-Identifier: MIT
// What every plug-in of this project does alike beyond the contract's promises, which plughost
// validate holds them to in every tree: a null record left alone, nothing printed as it loads
// and unloads.
#include <gtest/gtest.h>

#include "forked_child.h"
#include "known_plugins.h"
#include "loaded_plugin.h"
#include "pinned_palette_path.h"

namespace {

class every_plugin : public testing::TestWithParam<known_plugin> {
protected:
    loaded_plugin plugin{GetParam().name};
};

TEST_P(every_plugin, a_null_record_is_left_alone) {
    ASSERT_TRUE(plugin.ready());
    plugin.call_with_null();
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
