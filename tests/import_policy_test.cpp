// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/import_policy.h"

// Each forbidden import is named with the promise it breaks, in the order of the promises; what a
// Windows DLL's start-up code imports is none of them, and neither is what a plug-in may call.
TEST(import_policy, names_each_forbidden_import_with_its_promise) {
    const std::vector<std::string> imports = {"fwrite", "memcpy", "malloc", "environ", "fopen", "InitializeCriticalSection"};
    EXPECT_EQ(forbidden_imports(imports, false), (std::vector<std::string>{"fopen", "environ", "malloc"}));
    EXPECT_EQ(described_imports(forbidden_imports(imports, false)),
              "it imports fopen (a plug-in opens nothing), environ (a plug-in reads no environment), malloc (a plug-in "
              "allocates nothing)");
    EXPECT_EQ(forbidden_imports({"fwrite", "InitializeCriticalSection", "calloc"}, true), std::vector<std::string>{});
}

// An import by ordinal alone names no function, so neither the list nor the watch can judge it.
TEST(import_policy, an_import_by_ordinal_alone_is_refused_on_windows) {
    EXPECT_EQ(forbidden_imports({"fwrite", "#400"}, true), std::vector<std::string>{"#400"});
    EXPECT_EQ(described_imports({"#400"}),
              "it imports #400 (an import by ordinal alone, which names no function that "
              "validate can judge or watch: a plug-in imports by name)");
    // An ELF symbol has a name: one that starts so is another library's function of that name.
    EXPECT_EQ(forbidden_imports({"#400"}, false), std::vector<std::string>{});
}
