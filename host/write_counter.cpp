// SPDX-License-Identifier: MIT
// What counting does alike on every platform; PLATFORM/write_counter.cpp starts and stops it.
#include "write_counter.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "threads.h"

namespace {

// Plug-ins may be called on several threads at once.
system_lock recording;

// The threads that gather() waits for: how many, how many are there, and which gathering a
// thread has come to already.
system_condition arriving;
// While this is 0, as at the start, before_write() returns at once.
std::size_t gathered_callers = 0;
std::size_t arrived = 0;
unsigned gathering = 0;
// Each thread has its own copy, compared with `gathering`, so only its first write in a gathering
// can wait.
thread_local unsigned came_to = 0;

}  // namespace

// Raising the number makes every thread's `came_to` out of date, so no thread has to be reset.
void write_counter::gather(std::size_t callers) {
    const std::lock_guard<system_lock> held(recording);
    gathered_callers = callers;
    arrived = 0;
    ++gathering;
}

void write_counter::before_write() {
    const std::lock_guard<system_lock> held(recording);
    if (arrived >= gathered_callers || came_to == gathering) {
        return;
    }
    came_to = gathering;
    ++arrived;
    arriving.notify_all();
    // The wait gives up `recording` while it sleeps, or no other thread could get in to arrive.
    // After a second the write goes on even if too few came.
    arriving.wait_for(recording, std::chrono::seconds(1), [] { return arrived >= gathered_callers; });
}

write_counter *write_counter::active_ = nullptr;

// Only the source pointer is kept, not the bytes behind it. Without a living counter the write is
// dropped.
void write_counter::record(const block_write &write) {
    const std::lock_guard<system_lock> held(recording);
    if (active_ != nullptr) {
        active_->writes_.push_back(write);
    }
}

void write_counter::take_only(FILE *stream, std::size_t bytes) {
    // This comes before the lock because take_all() takes `recording` itself, and a thread must
    // not lock it twice. It also leaves at most one limit for a stream, as elements_taken() uses
    // the first it finds.
    take_all(stream);
    const std::lock_guard<system_lock> held(recording);
    bytes_left_.emplace_back(stream, bytes);
}

void write_counter::take_all(FILE *stream) {
    const std::lock_guard<system_lock> held(recording);
    std::erase_if(bytes_left_, [stream](const auto &each) { return each.first == stream; });
}

std::size_t write_counter::elements_taken(FILE *stream, std::size_t element_size, std::size_t count) {
    const std::lock_guard<system_lock> held(recording);
    // An element size of 0 would otherwise be a divisor below.
    if (active_ == nullptr || element_size == 0) {
        return count;
    }
    for (auto &[limited, left] : active_->bytes_left_) {
        if (limited == stream) {
            // With 10 bytes left, three elements of 4 bytes become 2, which leaves 2 bytes; the
            // next such write then gets 0.
            const std::size_t taken = std::min(count, left / element_size);
            left -= taken * element_size;
            return taken;
        }
    }
    return count;
}

// Both lists keep the order of the writes, and those to other streams stay for their own take().
std::vector<block_write> write_counter::take(FILE *stream) {
    const std::lock_guard<system_lock> held(recording);
    std::vector<block_write> found;
    std::vector<block_write> others;
    for (const block_write &each : writes_) {
        (each.stream == stream ? found : others).push_back(each);
    }
    writes_ = std::move(others);
    return found;
}
