// SPDX-License-Identifier: MIT
// Breakpoint events of the kernel's performance counters, counting this thread's reads and
// writes (or its writes alone) in user space (which the default perf_event_paranoid setting allows a process on
// itself).
#include "system/access_watch.h"

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

unsigned breakpoint_length(std::size_t length) {
    switch (length) {
    case 1:
        return HW_BREAKPOINT_LEN_1;
    case 2:
        return HW_BREAKPOINT_LEN_2;
    case 4:
        return HW_BREAKPOINT_LEN_4;
    default:
        return HW_BREAKPOINT_LEN_8;
    }
}

}  // namespace

access_watch::access_watch(std::span<const watched_range> ranges) {
    if (ranges.size() > most_ranges) {
        unavailable_ = "more than " + std::to_string(most_ranges) + " ranges at once";
        return;
    }
    for (const watched_range &range : ranges) {
        perf_event_attr attributes{};
        attributes.type = PERF_TYPE_BREAKPOINT;
        attributes.size = sizeof attributes;
        attributes.bp_type = range.writes_alone ? HW_BREAKPOINT_W : HW_BREAKPOINT_RW;
        attributes.bp_addr = reinterpret_cast<std::uintptr_t>(range.address);
        attributes.bp_len = breakpoint_length(range.length);
        attributes.disabled = 1;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        const long handle = syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0);
        if (handle < 0) {
            unavailable_ =
                std::string("the system gives no hardware watchpoints (perf_event_open: ") + std::strerror(errno) + ")";
            return;
        }
        handles_.push_back(static_cast<int>(handle));
    }
}

access_watch::~access_watch() {
    for (const int handle : handles_) {
        close(handle);
    }
}

void access_watch::start() {
    for (const int handle : handles_) {
        ioctl(handle, PERF_EVENT_IOC_RESET, 0);
        ioctl(handle, PERF_EVENT_IOC_ENABLE, 0);
    }
}

std::vector<std::uint64_t> access_watch::stop() {
    for (const int handle : handles_) {
        ioctl(handle, PERF_EVENT_IOC_DISABLE, 0);
    }
    std::vector<std::uint64_t> counts;
    for (const int handle : handles_) {
        std::uint64_t count = 0;
        counts.push_back(read(handle, &count, sizeof count) == sizeof count ? count : 0);
    }
    return counts;
}
