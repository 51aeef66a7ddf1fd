// The watch is an unhandled-exception filter and a thread that waits for the time limit; both
// write a line made beforehand, remove the temporary output and end the run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "system/child_process.h"
#include "system/output_file.h"
#include "system/plugin_watch.h"
#include "windows_text.h"

namespace {

std::string watched_plugin;
char timeout_line[192];
HANDLE returned = nullptr;
HANDLE waiter = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
DWORD timeout_milliseconds = 0;

void write_line(const char *line, DWORD length) {
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, length, &wrote, nullptr);
}

LONG WINAPI report_crash(EXCEPTION_POINTERS *exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    const std::string line = "plughost: " + watched_plugin + ": crashed with exception " + exception_text(code) + "\n";
    write_line(line.data(), static_cast<DWORD>(line.size()));
    remove_pending_output();
    ExitProcess(code);
}

DWORD WINAPI wait_for_the_limit(void *) {
    if (WaitForSingleObject(returned, timeout_milliseconds) == WAIT_TIMEOUT) {
        write_line(timeout_line, static_cast<DWORD>(std::strlen(timeout_line)));
        remove_pending_output();
        ExitProcess(1);
    }
    return 0;
}

}  // namespace

plugin_watch::plugin_watch(const std::string &plugin, double timeout_seconds) {
    watched_plugin = plugin;
    std::snprintf(timeout_line, sizeof timeout_line, "plughost: %s: did not return within %s s (--timeout)\n",
                  plugin.c_str(), seconds_text(timeout_seconds).c_str());
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    previous_filter = SetUnhandledExceptionFilter(report_crash);
    timeout_milliseconds = static_cast<DWORD>(timeout_seconds * 1000);
    returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    waiter = CreateThread(nullptr, 0, wait_for_the_limit, nullptr, 0, nullptr);
}

plugin_watch::~plugin_watch() {
    SetEvent(returned);
    WaitForSingleObject(waiter, INFINITE);
    CloseHandle(waiter);
    CloseHandle(returned);
    SetUnhandledExceptionFilter(previous_filter);
}
