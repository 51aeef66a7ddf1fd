// SPDX-License-Identifier: MIT
// Windows' SRW locks, condition variables and threads, which need neither thread model of
// mingw-w64's C++ library.
#include <windows.h>

#include <process.h>

#include <algorithm>
#include <exception>

#include "threads.h"

struct system_lock::native {
    SRWLOCK lock = SRWLOCK_INIT;
};

system_lock::system_lock() : native_(std::make_unique<native>()) {}
system_lock::~system_lock() = default;
void system_lock::lock() { AcquireSRWLockExclusive(&native_->lock); }
void system_lock::unlock() { ReleaseSRWLockExclusive(&native_->lock); }

struct system_condition::native {
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

system_condition::system_condition() : native_(std::make_unique<native>()) {}
system_condition::~system_condition() = default;
void system_condition::notify_all() { WakeAllConditionVariable(&native_->condition); }

void system_condition::wait(system_lock &held, std::chrono::milliseconds timeout) {
    // A time-out, or a wake for nothing, is the caller's to tell from its condition.
    const auto milliseconds = std::min<std::chrono::milliseconds::rep>(timeout.count(), INFINITE - 1);
    SleepConditionVariableSRW(&native_->condition, &held.native_->lock, static_cast<DWORD>(milliseconds), 0);
}

struct system_thread::native {
    std::function<void()> run;
    HANDLE handle = nullptr;
};

namespace {

// What _beginthreadex, the C runtime's start of a thread that sets up the runtime's own state for
// it, runs.
unsigned __stdcall run_thread(void *run) noexcept {
    (*static_cast<std::function<void()> *>(run))();
    return 0;
}

}  // namespace

system_thread::system_thread(std::function<void()> run) : native_(std::make_unique<native>()) {
    native_->run = std::move(run);
    native_->handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, run_thread, &native_->run, 0, nullptr));
    if (native_->handle == nullptr) {
        std::terminate();
    }
}
system_thread::system_thread(system_thread &&) noexcept = default;
system_thread::~system_thread() { join(); }

void system_thread::join() {
    if (native_ != nullptr && native_->handle != nullptr) {
        WaitForSingleObject(native_->handle, INFINITE);
        CloseHandle(native_->handle);
        native_->handle = nullptr;
    }
}

unsigned processors_online() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}
