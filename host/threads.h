// SPDX-License-Identifier: MIT
// Locks, conditions and threads of the system's own: on Windows its SRW locks, condition
// variables and threads. mingw-w64's win32 thread model, which Debian's compilers of the plain
// names have, gives no std::mutex, std::condition_variable or std::thread, so the host library
// and plughost use these instead, on every platform. Each platform has its own file.
#ifndef THREADS_H
#define THREADS_H

#include <chrono>
#include <functional>
#include <memory>

// A lock, for std::lock_guard and std::unique_lock.
class system_lock {
public:
    system_lock();
    ~system_lock();
    system_lock(const system_lock &) = delete;
    system_lock &operator=(const system_lock &) = delete;

    void lock();
    void unlock();

private:
    friend class system_condition;
    struct native;
    std::unique_ptr<native> native_;
};

// Threads that wait, under a lock, for what other threads do under it.
class system_condition {
public:
    system_condition();
    ~system_condition();
    system_condition(const system_condition &) = delete;
    system_condition &operator=(const system_condition &) = delete;

    // With `held` locked by this thread: waits until `done()` holds or `timeout` has passed, and
    // returns `done()`.
    template <class predicate>
    bool wait_for(system_lock &held, std::chrono::milliseconds timeout, predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= left.zero()) {
                return false;
            }
            wait(held, left);
        }
        return true;
    }
    void notify_all();

private:
    // Waits once for a notification, or at most `timeout`; it may also wake for neither.
    void wait(system_lock &held, std::chrono::milliseconds timeout);

    struct native;
    std::unique_ptr<native> native_;
};

// A thread that runs `run`; it is joined at the latest when its owner goes. An exception that
// leaves `run` ends the program.
class system_thread {
public:
    explicit system_thread(std::function<void()> run);
    ~system_thread();
    system_thread(system_thread &&) noexcept;
    system_thread &operator=(system_thread &&) = delete;

    void join();

private:
    struct native;
    std::unique_ptr<native> native_;
};

// How many threads the machine runs at once; at least 1.
unsigned processors_online();

#endif
