// SPDX-License-Identifier: MIT
// The system's locks, conditions and threads that the host library and plughost use in the place
// of the C++ library's, which one thread model of mingw-w64 lacks: on every platform a lock keeps
// threads apart, a condition wakes its waiters or lets them go at the time-out, and every thread
// runs to its end before it is joined.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "threads.h"

namespace {

using std::chrono::milliseconds;

TEST(system_threads, a_lock_keeps_the_threads_apart_and_each_thread_runs_before_its_join_returns) {
    constexpr int threads = 8, rounds = 20000;
    system_lock lock;
    long unguarded_total = 0;  // written under the lock alone
    std::atomic<int> finished{0};
    std::vector<system_thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                const std::lock_guard<system_lock> held(lock);
                // Read, then write back later: without the lock, threads lose each other's counts.
                const long seen = unguarded_total;
                unguarded_total = seen + 1;
            }
            ++finished;
        });
    }
    for (system_thread &each : running) {
        each.join();
    }
    EXPECT_EQ(finished, threads);
    EXPECT_EQ(unguarded_total, long(threads) * rounds);
}

TEST(system_threads, a_condition_wakes_its_waiter_when_another_thread_makes_it_true) {
    system_lock lock;
    system_condition changed;
    bool ready = false;
    system_thread notifier([&] {
        const std::lock_guard<system_lock> held(lock);
        ready = true;
        changed.notify_all();
    });
    bool woken = false;
    {
        const std::lock_guard<system_lock> held(lock);
        // Far longer than the notifier takes; a wait that missed the notification returns false.
        woken = changed.wait_for(lock, std::chrono::seconds(60), [&] { return ready; });
    }
    notifier.join();
    EXPECT_TRUE(woken);
}

TEST(system_threads, a_condition_that_stays_false_ends_the_wait_after_its_time_out_with_the_lock_held) {
    system_lock lock;
    system_condition never;
    const auto start = std::chrono::steady_clock::now();
    const std::lock_guard<system_lock> held(lock);
    EXPECT_FALSE(never.wait_for(lock, milliseconds(50), [] { return false; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(50));
    // The lock is this thread's again: another thread cannot take it until it is given back.
    std::atomic<bool> taken{false};
    system_thread other([&] {
        const std::lock_guard<system_lock> theirs(lock);
        taken = true;
    });
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_FALSE(taken);
    lock.unlock();
    other.join();
    lock.lock();  // for the guard, which gives it back
    EXPECT_TRUE(taken);
}

TEST(system_threads, the_machine_runs_at_least_one_thread) { EXPECT_GE(processors_online(), 1u); }

}  // namespace
