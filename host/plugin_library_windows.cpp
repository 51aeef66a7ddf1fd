#include <windows.h>

#include "plugin_library.h"
#include "utf16.h"

namespace {

std::string last_error_text() {
    wchar_t text[512] = {};
    const DWORD code = GetLastError();
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                        sizeof text / sizeof text[0], nullptr);
    std::string message = utf8_of(std::wstring(text, length));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

void *plugin_library::open_library(const std::string &path, std::string &failure) {
    HMODULE module = LoadLibraryW(utf16_of(path).c_str());
    if (module == nullptr) {
        failure = path + ": " + last_error_text();
    }
    return module;
}

process_function plugin_library::find_entry(void *handle) {
    return reinterpret_cast<process_function>(reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), "process")));
}

bool plugin_library::close_library(void *handle) { return FreeLibrary(static_cast<HMODULE>(handle)) != 0; }

bool loads_as_plugin(const std::vector<unsigned char> &bytes) {
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

std::string plugin_file_name(std::string_view name) { return std::string(name) + ".dll"; }

std::string executable_path() {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
    return length < sizeof buffer / sizeof buffer[0] ? utf8_of(std::wstring(buffer, length)) : std::string();
}
