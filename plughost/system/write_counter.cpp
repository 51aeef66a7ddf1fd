// What counting does alike on every platform; PLATFORM/write_counter.cpp starts and stops it.
#include "system/write_counter.h"

write_counter *write_counter::active_ = nullptr;

void write_counter::record(FILE *stream, std::size_t element_size, std::size_t count) {
    if (active_ != nullptr) {
        active_->writes_.push_back({stream, {element_size, count}});
    }
}

std::vector<counted_write> write_counter::take(FILE *stream) {
    std::vector<counted_write> found;
    std::vector<seen> others;
    for (const seen &each : writes_) {
        if (each.stream == stream) {
            found.push_back(each.write);
        } else {
            others.push_back(each);
        }
    }
    writes_ = std::move(others);
    return found;
}
