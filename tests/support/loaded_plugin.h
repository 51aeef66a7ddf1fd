// SPDX-License-Identifier: MIT
// One plug-in loaded from the build's plug-in directory for the length of a test.
#ifndef LOADED_PLUGIN_H
#define LOADED_PLUGIN_H

#include <string>
#include <string_view>

#include "pinned_palette_path.h"
#include "plugin_library.h"
#include "record_image.h"

class loaded_plugin {
public:
    explicit loaded_plugin(std::string_view name) : library_(plugin_under_test(name)) {}

    // Asserts in the calling test that the library loaded and exports `process`.
    testing::AssertionResult ready() const {
        if (library_.entry() == nullptr) {
            return testing::AssertionFailure() << library_.failure();
        }
        return testing::AssertionSuccess();
    }
    void call(record_image &record) const { library_.entry()(static_cast<process_block *>(record.address())); }
    void call_with_null() const { library_.entry()(nullptr); }
    const plugin_library &library() const { return library_; }

private:
    plugin_library library_;
};

#endif
