#include <windows.h>

#include <cstdio>

#include "system/child_process.h"
#include "plugin_library.h"
#include "windows_text.h"

namespace {

// One word of a command line as CommandLineToArgvW reads it back.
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

std::string exception_text(DWORD code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    const char *name = code == EXCEPTION_ACCESS_VIOLATION        ? " (access violation)"
                       : code == EXCEPTION_STACK_OVERFLOW        ? " (stack overflow)"
                       : code == EXCEPTION_ILLEGAL_INSTRUCTION   ? " (illegal instruction)"
                       : code == EXCEPTION_INT_DIVIDE_BY_ZERO    ? " (integer division by zero)"
                       : code == EXCEPTION_PRIV_INSTRUCTION      ? " (privileged instruction)"
                       : code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED ? " (array bounds exceeded)"
                                                                 : "";
    return std::string(hex) + name;
}

LONG WINAPI end_with_the_exception(EXCEPTION_POINTERS *exception) {
    ExitProcess(exception->ExceptionRecord->ExceptionCode);
}

}  // namespace

void become_isolated_child() {
    // A crash ends this process with its exception code at once: no dialog, no debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(end_with_the_exception);
}

child_outcome run_self(const std::vector<std::string> &words, double timeout_seconds) {
    return run_program(executable_path(), words, timeout_seconds);
}

child_outcome run_program(const std::string &program, const std::vector<std::string> &words, double timeout_seconds) {
    child_outcome outcome;
    std::wstring command_line = quoted(utf16_of(program));
    for (const std::string &word : words) {
        command_line += L" " + quoted(utf16_of(word));
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
        outcome.why = "no pipe";
        return outcome;
    }
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    // No application name: CreateProcessW then finds a bare program name as a command line would.
    const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child);
    CloseHandle(write_end);
    CloseHandle(nothing);
    if (!started) {
        CloseHandle(read_end);
        outcome.why = program + " cannot be started (error " + std::to_string(GetLastError()) + ")";
        return outcome;
    }
    CloseHandle(child.hThread);
    // The output is read on this thread while the child runs, so that a full pipe never stalls it.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_seconds * 1000);
    bool timed_out = false;
    for (;;) {
        DWORD waiting = 0;
        if (PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            char chunk[4096];
            DWORD got = 0;
            if (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) {
                outcome.output.append(chunk, got);
                continue;
            }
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
    char chunk[4096];
    DWORD got = 0;
    while (!timed_out && ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        outcome.output.append(chunk, got);
    }
    CloseHandle(read_end);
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
