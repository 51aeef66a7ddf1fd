// The C runtimes' tmpfile makes its file in the root of the current drive, which users other
// than administrators may not write to, under a name that other processes may take first. This
// file is in the user's temporary folder under a name that the system makes unique, and it is
// opened to be deleted when it is closed.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "temporary_stream.h"
#include "windows_text.h"

FILE *open_temporary_stream(std::string &failure) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pph", 0, name) == 0) {
        failure = windows_error_text(GetLastError());
        return nullptr;
    }
    FILE *stream = _wfopen(name, L"w+bD");
    if (stream == nullptr) {
        failure = std::strerror(errno);
        DeleteFileW(name);
    }
    return stream;
}
