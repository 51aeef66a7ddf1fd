// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "system/console.h"
#include "windows_text.h"

// The C runtime's reading of the command line into UTF-16 words, as a program's wmain gets them:
// msvcrt and every msvcr have it, and mingw-w64's import library of the Universal CRT gives it.
// It is not in the headers, which leave it to the start-up code.
struct runtime_startup_info {
    int new_mode;
};
extern "C" int __cdecl __wgetmainargs(int *count, wchar_t ***words, wchar_t ***environment, int expand_wildcards,
                                      runtime_startup_info *startup);

// Windows hands the command line over as UTF-16; argv is in the ANSI code page, which cannot
// hold every file name. The runtime's reading and not the shell's (CommandLineToArgvW): loading
// the shell's library would take as long again as starting this program, which every check of
// validate starts again.
std::vector<std::string> command_line_words(int, char **) {
    int count = 0;
    wchar_t **words = nullptr, **environment = nullptr;
    runtime_startup_info startup{0};
    std::vector<std::string> utf8;
    if (__wgetmainargs(&count, &words, &environment, 0, &startup) < 0 || words == nullptr) {
        return utf8;
    }
    for (int i = 1; i < count; ++i) {
        utf8.push_back(utf8_of(words[i]));
    }
    return utf8;
}

void prepare_standard_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool standard_output_is_terminal() { return _isatty(_fileno(stdout)) != 0; }
bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

std::string environment_variable(const std::string &name) {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(utf16_of(name).c_str(), value, sizeof value / sizeof value[0]);
    return length > 0 && length < sizeof value / sizeof value[0] ? utf8_of(std::wstring(value, length)) : "";
}

void set_environment_variable(const std::string &name, const std::string &value) {
    SetEnvironmentVariableW(utf16_of(name).c_str(), utf16_of(value).c_str());
}

std::string user_cache_folder() { return environment_variable("LOCALAPPDATA"); }

char path_list_separator() { return ';'; }
