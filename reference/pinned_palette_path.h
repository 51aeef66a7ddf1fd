// SPDX-License-Identifier: MIT
// The tests, the fuzzers and the benchmark run the palette plug-ins pinned to one decode path
// when PALETTE_PATH names it (a row of the decode path table): a test build keeps those copies in
// decode-paths/PATH/ of the build tree, beside bin/. Without it they load the shipped libraries,
// which choose.
#ifndef PINNED_PALETTE_PATH_H
#define PINNED_PALETTE_PATH_H

#include <cstdlib>
#include <string>
#include <string_view>

#include "decode_path_names.h"
#include "plugin_library.h"

inline std::string pinned_palette_path() {
    const char *path = std::getenv("PALETTE_PATH");
    return path != nullptr ? path : "";
}

// The copy of the palette plug-in `name` pinned to `path`.
inline std::string pinned_plugin(const std::string &path, std::string_view name) {
    return plugin_path(executable_directory() + "/../decode-paths/" + path, name);
}

// Where the plug-in `name` is loaded from: a palette plug-in from its pinned copy, if one is named.
inline std::string plugin_under_test(std::string_view name) {
    const std::string path = pinned_palette_path();
    if (!path.empty() && name.rfind("colormap_", 0) == 0) {
        return pinned_plugin(path, name);
    }
    return plugin_path(default_plugin_directory(), name);
}

inline bool processor_runs_pinned_path() { return processor_runs(pinned_palette_path()); }

#endif
