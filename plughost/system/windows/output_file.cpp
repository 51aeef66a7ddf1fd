// SPDX-License-Identifier: MIT
// Outputs on Windows. A file is written to a temporary file beside it, which then replaces it
// (ReplaceFileW, which keeps the old file's attributes and security, or MoveFileExW for a new
// file) and which is removed when the run fails or is stopped with Ctrl+C or Ctrl+Break. A
// device (NUL, CON, ...), a file with other hard links, or a file in a folder that takes no new
// file gets the result made in memory and written in place at the end.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwctype>

#include "base/failure.h"
#include "streams.h"
#include "system/open_file.h"
#include "system/output_file.h"
#include "windows_text.h"

namespace {

// The temporary file of this run, for the console handler to remove.
wchar_t pending_temporary[32768];

BOOL WINAPI remove_pending(DWORD) {
    remove_pending_output();
    return FALSE;  // the default handler then ends the process
}

[[noreturn]] void cannot_write(const std::string &path, const std::string &reason) {
    fail(path + ": cannot be written: " + reason);
}

// NUL, CON, PRN, AUX, COM1 to COM9 and LPT1 to LPT9 name devices in every folder.
bool names_a_device(const std::wstring &path) {
    std::wstring base = path.substr(path.find_last_of(L"/\\:") == std::wstring::npos ? 0 : path.find_last_of(L"/\\:") + 1);
    base = base.substr(0, base.find(L'.'));
    for (wchar_t &c : base) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    if (base == L"NUL" || base == L"CON" || base == L"PRN" || base == L"AUX") {
        return true;
    }
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' && base[3] <= L'9';
}

DWORD link_count(const std::wstring &path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return known ? information.nNumberOfLinks : 1;
}

}  // namespace

void remove_pending_output() {
    if (pending_temporary[0] != L'\0') {
        DeleteFileW(pending_temporary);
    }
}

struct output_file::state {
    enum class way { standard_output, temporary, in_place } how = way::standard_output;
    std::wstring target;
    std::wstring temporary;
    FILE *stream = nullptr;
    bool existed = false;
    std::unique_ptr<memory_stream> memory;
};

output_file::output_file(std::string path, output_kind kind) : path_(std::move(path)), state_(std::make_unique<state>()) {
    if (path_ == "-") {
        refuse_terminal_for(kind);
        state_->stream = stdout;
        return;
    }
    state_->target = utf16_of(path_);
    const DWORD attributes = GetFileAttributesW(state_->target.c_str());
    state_->existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (state_->existed && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        cannot_write(path_, "Is a directory");
    }
    if (state_->existed && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        cannot_write(path_, "Permission denied");
    }
    if (!names_a_device(state_->target) && link_count(state_->target) == 1) {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            wchar_t suffix[32];
            swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%08lx%02u", GetCurrentProcessId(), attempt);
            state_->temporary = state_->target + suffix;
            // Named to the console handler first, so that Ctrl+C finds it once it exists.
            wcsncpy(pending_temporary, state_->temporary.c_str(), sizeof pending_temporary / sizeof pending_temporary[0] - 1);
            SetConsoleCtrlHandler(remove_pending, TRUE);
            HANDLE file = CreateFileW(state_->temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            if (file == INVALID_HANDLE_VALUE) {
                const DWORD reason = GetLastError();
                pending_temporary[0] = L'\0';
                if (!state_->existed || reason != ERROR_ACCESS_DENIED) {
                    cannot_write(path_, windows_error_text(reason));
                }
                break;  // the folder takes no new file: in place
            }
            const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
            state_->stream = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
            if (state_->stream == nullptr) {
                CloseHandle(file);
                DeleteFileW(state_->temporary.c_str());
                cannot_write(path_, std::strerror(errno));
            }
            state_->how = state::way::temporary;
            return;
        }
    }
    state_->how = state::way::in_place;
    state_->memory = std::make_unique<memory_stream>();
    state_->stream = state_->memory->stream();
}

output_file::~output_file() {
    if (state_->how == state::way::temporary && state_->stream != nullptr) {
        std::fclose(state_->stream);
        DeleteFileW(state_->temporary.c_str());
        pending_temporary[0] = L'\0';
    }
}

FILE *output_file::stream() const { return state_->stream; }

void output_file::commit() {
    switch (state_->how) {
    case state::way::standard_output:
        flush_standard_output();
        return;
    case state::way::in_place: {
        const std::vector<unsigned char> result = state_->memory->take();
        FILE *file = open_file(path_, "wb");
        if (file == nullptr) {
            cannot_write(path_, std::strerror(errno));
        }
        const bool written = result.empty() || std::fwrite(result.data(), 1, result.size(), file) == result.size();
        if (std::fclose(file) != 0 || !written) {
            cannot_write(path_, std::strerror(errno));
        }
        return;
    }
    case state::way::temporary: {
        FILE *const stream = state_->stream;
        state_->stream = nullptr;
        const bool written =
            std::fflush(stream) == 0 && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
        const bool closed = std::fclose(stream) == 0;
        const wchar_t *target = state_->target.c_str();
        const wchar_t *temporary = state_->temporary.c_str();
        const bool placed = written && closed &&
                            ((state_->existed && ReplaceFileW(target, temporary, nullptr, 0, nullptr, nullptr)) ||
                             MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        const DWORD reason = GetLastError();
        if (!placed) {
            DeleteFileW(temporary);
        }
        pending_temporary[0] = L'\0';
        if (!placed) {
            cannot_write(path_, written && closed ? windows_error_text(reason) : std::strerror(errno));
        }
        return;
    }
    }
}
