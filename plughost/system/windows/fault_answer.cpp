// SPDX-License-Identifier: MIT
// An exception that nothing handles answers the check, from the filter of unhandled exceptions.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/json_text.h"
#include "system/child_process.h"
#include "system/fault_answer.h"
#include "windows_text.h"

namespace {

// Turns an unhandled exception into a JSON answer to the parent process, then ends this process
// with status 0. answer_faults stores the callbacks here before it installs the filter, so the
// filter finds them set; either callback, or what it returns, may be null.
what_runs running_now;

LONG WINAPI answer_fault(EXCEPTION_POINTERS *exception) {
    std::string reason = "crashed with exception " + exception_text(exception->ExceptionRecord->ExceptionCode);
    if (const char *command = running_now.command != nullptr ? running_now.command() : nullptr) {
        reason += std::string(" during ") + command;
    }
    const char *scenario = running_now.scenario != nullptr ? running_now.scenario() : nullptr;
    send_to_parent(json_array({reason, reason, scenario != nullptr ? scenario : ""}));
    // _Exit runs no atexit handlers and no static destructors, which could fault again in a
    // process that has already crashed.
    std::_Exit(0);
}

}  // namespace

void answer_faults(what_runs running) {
    running_now = running;
    SetUnhandledExceptionFilter(answer_fault);
}
