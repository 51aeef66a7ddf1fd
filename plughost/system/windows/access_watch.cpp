// SPDX-License-Identifier: MIT
// The processor's debug registers of the calling thread, which a Windows process sets only while
// that thread is stopped, from another thread: start() and stop() stop it from a helper thread
// to set or clear them. A range's access traps after it is made; a vectored exception handler
// counts it and lets the thread go on. One watch is up at a time.
#include "system/access_watch.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::size_t slots = access_watch::most_ranges;

std::array<watched_range, slots> watched{};
std::size_t watched_count = 0;
std::array<std::uint64_t, slots> hits{};
void *handler = nullptr;

LONG CALLBACK count_hit(EXCEPTION_POINTERS *exception) {
    DWORD64 status = exception->ContextRecord->Dr6;
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP || (status & 0xF) == 0) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    for (std::size_t k = 0; k < watched_count; ++k) {
        hits[k] += (status >> k) & 1;
    }
    exception->ContextRecord->Dr6 = 0;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// DR7: for each slot its enable bit, then what traps (01 writes, 11 reads and writes) and the
// length (00 1 byte, 01 2, 11 4, 10 8).
DWORD_PTR control_word() {
    DWORD_PTR control = 0;
    for (std::size_t k = 0; k < watched_count; ++k) {
        const DWORD_PTR trap = watched[k].writes_alone ? 1 : 3;
        const std::size_t length = watched[k].length;
        const DWORD_PTR size = length == 1 ? 0 : length == 2 ? 1 : length == 4 ? 3 : 2;
        control |= DWORD_PTR{1} << (2 * k) | trap << (16 + 4 * k) | size << (18 + 4 * k);
    }
    return control;
}

struct register_change {
    HANDLE thread;
    bool on;
};

DWORD WINAPI change_registers(void *argument) {
    const auto *change = static_cast<const register_change *>(argument);
    if (SuspendThread(change->thread) == static_cast<DWORD>(-1)) {
        return 1;
    }
    CONTEXT context{};
    context.ContextFlags = CONTEXT_DEBUG_REGISTERS;
    bool set = GetThreadContext(change->thread, &context) != 0;
    if (set) {
        DWORD_PTR *const addresses[] = {&context.Dr0, &context.Dr1, &context.Dr2, &context.Dr3};
        for (std::size_t k = 0; k < slots; ++k) {
            *addresses[k] = change->on && k < watched_count ? reinterpret_cast<DWORD_PTR>(watched[k].address) : 0;
        }
        context.Dr6 = 0;
        context.Dr7 = change->on ? control_word() : 0;
        set = SetThreadContext(change->thread, &context) != 0;
    }
    ResumeThread(change->thread);
    return set ? 0 : 1;
}

// Sets the calling thread's debug registers to the watch (`on`) or clears them; whether it could.
bool set_registers(bool on) {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return false;
    }
    register_change change{self, on};
    HANDLE helper = CreateThread(nullptr, 0, change_registers, &change, 0, nullptr);
    DWORD result = 1;
    if (helper != nullptr) {
        WaitForSingleObject(helper, INFINITE);
        GetExitCodeThread(helper, &result);
        CloseHandle(helper);
    }
    CloseHandle(self);
    return result == 0;
}

}  // namespace

access_watch::access_watch(std::span<const watched_range> ranges) {
    if (ranges.size() > most_ranges) {
        unavailable_ = "more than " + std::to_string(most_ranges) + " ranges at once";
        return;
    }
    watched_count = ranges.size();
    std::copy(ranges.begin(), ranges.end(), watched.begin());
    handler = AddVectoredExceptionHandler(1, count_hit);
    // The registers are set once here, to learn whether the system lets them be.
    if (handler == nullptr || !set_registers(false)) {
        unavailable_ = "the system gives no hardware watchpoints (SetThreadContext refuses the debug registers)";
    }
}

access_watch::~access_watch() {
    if (handler != nullptr) {
        set_registers(false);
        RemoveVectoredExceptionHandler(handler);
        handler = nullptr;
    }
    watched_count = 0;
}

void access_watch::start() {
    hits.fill(0);
    set_registers(true);
}

std::vector<std::uint64_t> access_watch::stop() {
    set_registers(false);
    return {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(watched_count)};
}
