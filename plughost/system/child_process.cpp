// SPDX-License-Identifier: MIT
#include "system/child_process.h"

#include <atomic>

#include "plugin_library.h"

void take_channel_bytes(std::string &kept, std::uint64_t &total, const char *bytes, std::size_t count) {
    total += count;
    if (kept.size() < kept_channel_bytes) {
        kept.append(bytes, count < kept_channel_bytes - kept.size() ? count : kept_channel_bytes - kept.size());
    }
}

child_outcome run_program(const std::string &program, const std::vector<std::string> &words, double timeout_seconds) {
    return run_child(program, words, timeout_seconds, false);
}

child_outcome run_self(const std::vector<std::string> &words, double timeout_seconds) {
    return run_child(executable_path(), words, timeout_seconds, true);
}

bool send_to_parent(const std::string &bytes) { return send_to_parent(bytes.data(), bytes.size()); }

bool send_to_parent(const char *bytes, std::size_t count) {
    static std::atomic_flag answered = ATOMIC_FLAG_INIT;
    return answered.test_and_set() || write_to_parent(bytes, count);
}

std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}
