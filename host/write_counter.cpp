// SPDX-License-Identifier: MIT
// What counting does alike on every platform; PLATFORM/write_counter.cpp starts and stops it.
#include "write_counter.h"

#include <chrono>
#include <mutex>

#include "threads.h"

namespace {

// Plug-ins may be called on several threads at once.
system_lock recording;

// The threads that gather() waits for: how many, how many are there, and which gathering a
// thread has come to already.
system_condition arriving;
std::size_t gathered_callers = 0;
std::size_t arrived = 0;
unsigned gathering = 0;
thread_local unsigned came_to = 0;

}  // namespace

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
    arriving.wait_for(recording, std::chrono::seconds(1), [] { return arrived >= gathered_callers; });
}

write_counter *write_counter::active_ = nullptr;

void write_counter::record(const block_write &write) {
    const std::lock_guard<system_lock> held(recording);
    if (active_ != nullptr) {
        active_->writes_.push_back(write);
    }
}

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
