// SPDX-License-Identifier: MIT
// With a pinned palette path the processor does not have, every test is skipped, not failed.
#include <gtest/gtest.h>

#include "pinned_palette_path.h"

namespace {

class pinned_path_environment : public testing::Environment {
public:
    void SetUp() override {
        if (!processor_runs_pinned_path()) {
            GTEST_SKIP() << "this processor lacks the instructions of the " << pinned_palette_path() << " path";
        }
    }
};

[[maybe_unused]] testing::Environment *const environment = testing::AddGlobalTestEnvironment(new pinned_path_environment);

}  // namespace
