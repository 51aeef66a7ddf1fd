// SPDX-License-Identifier: MIT
#include <windows.h>

#include "plugin_library.h"
#include "windows_text.h"

void *plugin_library::open_library(const std::string &path, std::string &failure) {
    HMODULE module = LoadLibraryW(utf16_of(path).c_str());
    if (module == nullptr) {
        failure = path + ": " + windows_error_text(GetLastError());
    }
    return module;
}

process_function plugin_library::find_entry(void *handle) {
    return reinterpret_cast<process_function>(reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), "process")));
}

bool plugin_library::close_library(void *handle) { return FreeLibrary(static_cast<HMODULE>(handle)) != 0; }

std::string plugin_file_name(std::string_view name) { return std::string(name) + ".dll"; }

std::string executable_path() {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
    return length < sizeof buffer / sizeof buffer[0] ? utf8_of(std::wstring(buffer, length)) : std::string();
}
