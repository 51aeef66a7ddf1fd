// SPDX-License-Identifier: MIT
#include "system/child_process.h"

void take_channel_bytes(std::string &kept, std::uint64_t &total, const char *bytes, std::size_t count) {
    total += count;
    if (kept.size() < kept_channel_bytes) {
        kept.append(bytes, count < kept_channel_bytes - kept.size() ? count : kept_channel_bytes - kept.size());
    }
}

std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}
