// What counting does alike on every platform; PLATFORM/write_counter.cpp starts and stops it.
#include "write_counter.h"

write_counter *write_counter::active_ = nullptr;

void write_counter::record(const block_write &write) {
    if (active_ != nullptr) {
        active_->writes_.push_back(write);
    }
}

std::vector<block_write> write_counter::take(FILE *stream) {
    std::vector<block_write> found;
    std::vector<block_write> others;
    for (const block_write &each : writes_) {
        (each.stream == stream ? found : others).push_back(each);
    }
    writes_ = std::move(others);
    return found;
}
