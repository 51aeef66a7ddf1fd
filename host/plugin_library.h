// SPDX-License-Identifier: MIT
// Loads one plug-in library at run time and finds its entry point, as any host must.
#ifndef PLUGIN_LIBRARY_H
#define PLUGIN_LIBRARY_H

#include <string>
#include <string_view>

#include "process_block.h"

class plugin_library {
public:
    // Loads the library at `path`; when that fails, `loaded()` is false and `failure()` says why.
    explicit plugin_library(const std::string &path);
    ~plugin_library();
    plugin_library(const plugin_library &) = delete;
    plugin_library &operator=(const plugin_library &) = delete;
    plugin_library(plugin_library &&other) noexcept;
    plugin_library &operator=(plugin_library &&other) noexcept;

    bool loaded() const { return handle_ != nullptr; }
    const std::string &failure() const { return failure_; }
    // The platform's handle of the loaded library (dlopen's, or the module's HMODULE).
    void *native_handle() const { return handle_; }
    // The exported `process`, or null when the library has none.
    process_function entry() const { return entry_; }
    // Unloads now; true when the platform reported success.
    bool unload();

private:
    // The platform's loader, one file per platform.
    static void *open_library(const std::string &path, std::string &failure);
    static process_function find_entry(void *handle);
    static bool close_library(void *handle);

    void *handle_ = nullptr;
    process_function entry_ = nullptr;
    std::string failure_;
};

// The file name of the plug-in called `name` on this platform (".so" or ".dll" added).
std::string plugin_file_name(std::string_view name);

// The path of the plug-in called `name` in `directory`.
std::string plugin_path(const std::string &directory, std::string_view name);

// The path of the running executable, and its directory.
std::string executable_path();
std::string executable_directory();

// Where the build and an install put the plug-ins, relative to the executable's directory
// (../lib/palette-picture-plugins, on Windows ../plugins).
std::string default_plugin_directory();

#endif
