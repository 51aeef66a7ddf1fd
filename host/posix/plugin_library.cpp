// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <unistd.h>

#include "plugin_library.h"

void *plugin_library::open_library(const std::string &path, std::string &failure) {
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *reason = dlerror();
        failure = reason != nullptr ? reason : path + ": cannot be loaded";
    }
    return handle;
}

process_function plugin_library::find_entry(void *handle) { return reinterpret_cast<process_function>(dlsym(handle, "process")); }

bool plugin_library::close_library(void *handle) { return dlclose(handle) == 0; }

std::string plugin_file_name(std::string_view name) { return std::string(name) + ".so"; }

std::string executable_path() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 && static_cast<std::size_t>(length) < sizeof buffer ? std::string(buffer, static_cast<std::size_t>(length))
                                                                          : std::string();
}
