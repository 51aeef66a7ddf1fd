// SPDX-License-Identifier: MIT
// Hardware watchpoints on a few bytes of memory: how often the calling thread read or wrote each
// (or wrote it alone) while the watch was started, the code it ran included, whatever that code is. Each platform has
// its own file; where the system gives none, `unavailable()` says why.
#ifndef ACCESS_WATCH_H
#define ACCESS_WATCH_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct watched_range {
    const void *address;        // aligned to its length
    std::size_t length;         // 1, 2, 4 or 8 bytes
    bool writes_alone = false;  // counts its writes, not its reads
};

class access_watch {
public:
    // The most ranges that one watch holds: processors have four watchpoints.
    static constexpr std::size_t most_ranges = 4;

    explicit access_watch(std::span<const watched_range> ranges);
    ~access_watch();
    access_watch(const access_watch &) = delete;
    access_watch &operator=(const access_watch &) = delete;

    // Why the ranges are not watched, or nothing.
    const std::string &unavailable() const { return unavailable_; }
    void start();
    // Stops; the accesses each range had since the start.
    std::vector<std::uint64_t> stop();

private:
    std::vector<int> handles_;
    std::string unavailable_;
};

#endif
