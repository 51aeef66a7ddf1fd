// SPDX-License-Identifier: MIT
// What loading a plug-in means on every platform; the loading itself is in one file per platform.
#include "plugin_library.h"

#include <utility>

plugin_library::plugin_library(const std::string &path) {
    handle_ = open_library(path, failure_);
    if (handle_ == nullptr) {
        return;
    }
    entry_ = find_entry(handle_);
    if (entry_ == nullptr) {
        failure_ = path + ": exports no process";
    }
}

plugin_library::~plugin_library() { unload(); }

plugin_library::plugin_library(plugin_library &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), entry_(std::exchange(other.entry_, nullptr)),
      failure_(std::move(other.failure_)) {}

plugin_library &plugin_library::operator=(plugin_library &&other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        entry_ = std::exchange(other.entry_, nullptr);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool plugin_library::unload() {
    void *const handle = std::exchange(handle_, nullptr);
    entry_ = nullptr;
    return handle == nullptr || close_library(handle);
}

std::string plugin_path(const std::string &directory, std::string_view name) { return directory + "/" + plugin_file_name(name); }

std::string executable_directory() {
    const std::string path = executable_path();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string default_plugin_directory() { return executable_directory() + "/" PLUGIN_DIRECTORY_FROM_PROGRAMS; }
