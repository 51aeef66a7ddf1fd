#include "plugin_library.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
std::string last_error_text() {
    char text[512] = {};
    const DWORD code = GetLastError();
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}
#endif

}  // namespace

plugin_library::plugin_library(const std::string &path) {
#ifdef _WIN32
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        failure_ = path + ": " + last_error_text();
        return;
    }
    handle_ = module;
    entry_ = reinterpret_cast<process_function>(reinterpret_cast<void *>(GetProcAddress(module, "process")));
#else
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *reason = dlerror();
        failure_ = reason != nullptr ? reason : path + ": cannot be loaded";
        return;
    }
    entry_ = reinterpret_cast<process_function>(dlsym(handle_, "process"));
#endif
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
    if (handle == nullptr) {
        return true;
    }
#ifdef _WIN32
    return FreeLibrary(static_cast<HMODULE>(handle)) != 0;
#else
    return dlclose(handle) == 0;
#endif
}

std::string plugin_file_name(std::string_view name) {
#ifdef _WIN32
    return std::string(name) + ".dll";
#else
    return std::string(name) + ".so";
#endif
}

std::string plugin_path(const std::string &directory, std::string_view name) {
    return directory + "/" + plugin_file_name(name);
}

std::string executable_path() {
    std::string path;
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    path.assign(buffer, length < sizeof buffer ? length : 0);
#else
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    path.assign(buffer, length > 0 && static_cast<std::size_t>(length) < sizeof buffer ? length : 0);
#endif
    return path;
}

std::string executable_directory() {
    const std::string path = executable_path();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string default_plugin_directory() { return executable_directory() + "/" PLUGIN_DIRECTORY_FROM_PROGRAMS; }
