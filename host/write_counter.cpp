// What counting does alike on every platform; PLATFORM/write_counter.cpp starts and stops it.
#include "write_counter.h"

#include <mutex>

namespace {

// Plug-ins may be called on several threads at once.
std::mutex recording;

}  // namespace

write_counter *write_counter::active_ = nullptr;

void write_counter::record(const block_write &write) {
    const std::lock_guard<std::mutex> held(recording);
    if (active_ != nullptr) {
        active_->writes_.push_back(write);
    }
}

std::vector<block_write> write_counter::take(FILE *stream) {
    const std::lock_guard<std::mutex> held(recording);
    std::vector<block_write> found;
    std::vector<block_write> others;
    for (const block_write &each : writes_) {
        (each.stream == stream ? found : others).push_back(each);
    }
    writes_ = std::move(others);
    return found;
}
