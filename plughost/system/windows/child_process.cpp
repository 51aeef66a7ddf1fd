// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "system/child_process.h"
#include "windows_text.h"

namespace {

// One word of a command line as the C runtime reads it back (and CommandLineToArgvW alike).
std::wstring quoted(const std::wstring &word) {
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
        return word;
    }
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

LONG WINAPI end_with_the_exception(EXCEPTION_POINTERS *exception) { ExitProcess(exception->ExceptionRecord->ExceptionCode); }

// A copy of this program finds the handle of its result channel, inherited from the parent, in
// this variable.
constexpr const wchar_t *result_handle_variable = L"PLUGHOST_RESULT_HANDLE";

struct pipe_ends {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose write end the child inherits and whose read end it does not.
bool open_pipe(pipe_ends &ends) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&ends.read, &ends.write, &inherited, 0)) {
        return false;
    }
    SetHandleInformation(ends.read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Moves what is waiting in `pipe` into `into`, as far as it keeps, counting it in `total`; false
// where nothing was waiting.
bool drain(HANDLE pipe, std::string &into, std::uint64_t &total) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) {
        return false;
    }
    while (waiting > 0) {
        char chunk[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, chunk, waiting < sizeof chunk ? waiting : sizeof chunk, &got, nullptr) || got == 0) {
            return false;
        }
        take_channel_bytes(into, total, chunk, got);
        waiting -= got;
    }
    return true;
}

}  // namespace

child_outcome run_child(const std::string &program, const std::vector<std::string> &words, double timeout_seconds,
                        bool with_results) {
    child_outcome outcome;
    std::wstring command_line = quoted(utf16_of(program));
    for (const std::string &word : words) {
        command_line += L" " + quoted(utf16_of(word));
    }
    pipe_ends channels[3];  // standard output, standard error, results
    const int count = with_results ? 3 : 2;
    for (int c = 0; c < count; ++c) {
        if (!open_pipe(channels[c])) {
            for (int k = 0; k < c; ++k) {
                CloseHandle(channels[k].read);
                CloseHandle(channels[k].write);
            }
            outcome.why = "no pipe";
            return outcome;
        }
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = channels[0].write;
    startup.hStdError = channels[1].write;
    if (with_results) {
        SetEnvironmentVariableW(result_handle_variable,
                                std::to_wstring(reinterpret_cast<std::uintptr_t>(channels[2].write)).c_str());
    }
    PROCESS_INFORMATION child{};
    // No application name: CreateProcessW then finds a bare program name as a command line would.
    // A start that fails for want of the system's resources (Wine, starting many programs at once,
    // answers ERROR_INTERNAL_ERROR now and then) is tried again after a moment, a few times.
    BOOL started = FALSE;
    DWORD start_error = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
        start_error = GetLastError();
        if (started || (start_error != ERROR_INTERNAL_ERROR && start_error != ERROR_NOT_ENOUGH_MEMORY &&
                        start_error != ERROR_NO_SYSTEM_RESOURCES && start_error != ERROR_COMMITMENT_LIMIT)) {
            break;
        }
        Sleep(50u << attempt);
    }
    if (with_results) {
        SetEnvironmentVariableW(result_handle_variable, nullptr);
    }
    for (int c = 0; c < count; ++c) {
        CloseHandle(channels[c].write);
    }
    CloseHandle(nothing);
    if (!started) {
        for (int c = 0; c < count; ++c) {
            CloseHandle(channels[c].read);
        }
        outcome.why = program + " cannot be started (error " + std::to_string(start_error) + ")";
        return outcome;
    }
    CloseHandle(child.hThread);
    std::string *into[3] = {&outcome.output, &outcome.errors, &outcome.results};
    std::uint64_t *totals[3] = {&outcome.output_bytes, &outcome.errors_bytes, &outcome.results_bytes};
    // Every channel is read while the child runs, so that a full pipe never stalls it.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_seconds * 1000);
    bool timed_out = false;
    for (;;) {
        for (int c = 0; c < count; ++c) {
            drain(channels[c].read, *into[c], *totals[c]);
        }
        if (WaitForSingleObject(child.hProcess, 10) == WAIT_OBJECT_0) {
            break;
        }
        if (GetTickCount64() >= deadline) {
            timed_out = true;
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
            break;
        }
    }
    for (int c = 0; c < count; ++c) {
        while (!timed_out && drain(channels[c].read, *into[c], *totals[c])) {
        }
        CloseHandle(channels[c].read);
    }
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    if (timed_out) {
        outcome.how = child_outcome::ending::timed_out;
        outcome.why = "did not finish within " + seconds_text(timeout_seconds) + " s";
    } else if (code >= 0xC0000000u) {
        outcome.how = child_outcome::ending::crashed;
        outcome.code = static_cast<int>(code);
        outcome.why = "crashed with exception " + exception_text(code);
    } else {
        outcome.how = child_outcome::ending::exited;
        outcome.code = static_cast<int>(code);
    }
    return outcome;
}

// A copy is this program started again, whose main runs it.
void set_copy_entry(int (*)(const std::vector<std::string> &)) {}

void become_isolated_child() {
    // A crash ends this process with its exception code at once: no dialog, no debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(end_with_the_exception);
}

bool write_to_parent(const char *bytes, std::size_t count) {
    wchar_t value[32] = {};
    if (GetEnvironmentVariableW(result_handle_variable, value, 32) == 0) {
        return false;
    }
    const auto channel = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(value, nullptr, 10)));
    std::size_t sent = 0;
    while (sent < count) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(count - sent < 65536 ? count - sent : 65536);
        if (!WriteFile(channel, bytes + sent, chunk, &wrote, nullptr) || wrote == 0) {
            return false;
        }
        sent += wrote;
    }
    return true;
}
