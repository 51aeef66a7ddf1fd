// SPDX-License-Identifier: MIT
// An exception that nothing handles answers the check, from the filter of unhandled exceptions.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "system/child_process.h"
#include "system/fault_answer.h"
#include "windows_text.h"

namespace {

running_command running_now = nullptr;

std::string netstring(const std::string &field) { return std::to_string(field.size()) + ":" + field + ","; }

LONG WINAPI answer_fault(EXCEPTION_POINTERS *exception) {
    std::string reason = "crashed with exception " + exception_text(exception->ExceptionRecord->ExceptionCode);
    if (const char *command = running_now != nullptr ? running_now() : nullptr) {
        reason += std::string(" during ") + command;
    }
    send_to_parent(netstring(reason) + netstring(reason));
    std::_Exit(0);
}

}  // namespace

void answer_faults(running_command running) {
    running_now = running;
    SetUnhandledExceptionFilter(answer_fault);
}
