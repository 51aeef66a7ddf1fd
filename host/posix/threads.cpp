// SPDX-License-Identifier: MIT
// The C++ library's own, which on these systems are those of POSIX threads.
#include "threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

struct system_lock::native {
    std::mutex mutex;
};

system_lock::system_lock() : native_(std::make_unique<native>()) {}
system_lock::~system_lock() = default;
void system_lock::lock() { native_->mutex.lock(); }
void system_lock::unlock() { native_->mutex.unlock(); }

struct system_condition::native {
    std::condition_variable condition;
};

system_condition::system_condition() : native_(std::make_unique<native>()) {}
system_condition::~system_condition() = default;
void system_condition::notify_all() { native_->condition.notify_all(); }

void system_condition::wait(system_lock &held, std::chrono::milliseconds timeout) {
    // The caller holds the lock and keeps it.
    std::unique_lock<std::mutex> relocked(held.native_->mutex, std::adopt_lock);
    native_->condition.wait_for(relocked, timeout);
    relocked.release();
}

struct system_thread::native {
    std::thread thread;
};

system_thread::system_thread(std::function<void()> run)
    : native_(std::make_unique<native>(native{std::thread([run = std::move(run)]() noexcept { run(); })})) {}
system_thread::system_thread(system_thread &&) noexcept = default;
system_thread::~system_thread() { join(); }

void system_thread::join() {
    if (native_ != nullptr && native_->thread.joinable()) {
        native_->thread.join();
    }
}

unsigned processors_online() { return std::max(1u, std::thread::hardware_concurrency()); }
