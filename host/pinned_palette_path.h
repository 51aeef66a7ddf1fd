// The tests, the fuzzers and the benchmark run the palette plug-ins pinned to one decode path
// when PALETTE_PATH names it (plain, sse2, ssse3 or avx2): a test build keeps those copies in
// decode-paths/PATH beside plugins/. Without it they load the shipped libraries, which choose.
#ifndef PINNED_PALETTE_PATH_H
#define PINNED_PALETTE_PATH_H

#include <cstdlib>
#include <string>
#include <string_view>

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

// Whether this processor has the instructions of `path` (plain, or none named: always).
inline bool processor_runs(const std::string &path) {
#if defined(__i386__) || defined(__x86_64__)
    if (path == "sse2") {
        return __builtin_cpu_supports("sse2");
    }
    if (path == "ssse3") {
        return __builtin_cpu_supports("ssse3");
    }
    if (path == "avx2") {
        return __builtin_cpu_supports("avx2");
    }
#endif
    return true;
}

inline bool processor_runs_pinned_path() { return processor_runs(pinned_palette_path()); }

#endif
