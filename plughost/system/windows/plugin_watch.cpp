// SPDX-License-Identifier: MIT
// During a call the watch is an unhandled-exception filter and a waitable timer, which one thread
// waits on for the watch's life; both write a line made beforehand, remove the temporary output
// and end the run.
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
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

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

}  // namespace

struct plugin_watch::state {
    LARGE_INTEGER limit{};      // relative, in units of 100 ns (negative)
    HANDLE timer = nullptr;     // set while a call runs
    HANDLE stopping = nullptr;  // set when the watch ends
    HANDLE waiter = nullptr;
};

namespace {

DWORD WINAPI wait_for_the_limit(void *watched) {
    const auto *watch = static_cast<const plugin_watch::state *>(watched);
    const HANDLE either[] = {watch->stopping, watch->timer};
    if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        write_line(timeout_line, static_cast<DWORD>(std::strlen(timeout_line)));
        remove_pending_output();
        ExitProcess(1);
    }
    return 0;
}

}  // namespace

plugin_watch::plugin_watch(const std::string &plugin, double timeout_seconds) : state_(std::make_unique<state>()) {
    watched_plugin = plugin;
    std::snprintf(timeout_line, sizeof timeout_line, "plughost: %s: did not return within %s s (--timeout)\n", plugin.c_str(),
                  seconds_text(timeout_seconds).c_str());
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    state_->limit.QuadPart = -static_cast<LONGLONG>(timeout_seconds * 1e7);
    state_->timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    state_->stopping = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state_->waiter = CreateThread(nullptr, 0, wait_for_the_limit, state_.get(), 0, nullptr);
}

plugin_watch::~plugin_watch() {
    SetEvent(state_->stopping);
    WaitForSingleObject(state_->waiter, INFINITE);
    CloseHandle(state_->waiter);
    CloseHandle(state_->stopping);
    CloseHandle(state_->timer);
}

plugin_watch::call::call(const plugin_watch &watch) : watch_(watch) {
    previous_filter = SetUnhandledExceptionFilter(report_crash);
    SetWaitableTimer(watch_.state_->timer, &watch_.state_->limit, 0, nullptr, nullptr, FALSE);
}

plugin_watch::call::~call() {
    CancelWaitableTimer(watch_.state_->timer);
    SetUnhandledExceptionFilter(previous_filter);
}
