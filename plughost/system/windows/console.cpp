#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "system/console.h"
#include "windows_text.h"

// Windows hands the command line over as UTF-16; argv is in the ANSI code page, which cannot
// hold every file name.
std::vector<std::string> command_line_words(int, char **) {
    int count = 0;
    wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) {
        utf8.push_back(utf8_of(words[i]));
    }
    LocalFree(words);
    return utf8;
}

void prepare_standard_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool standard_output_is_terminal() { return _isatty(_fileno(stdout)) != 0; }
