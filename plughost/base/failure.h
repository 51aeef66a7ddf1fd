// SPDX-License-Identifier: MIT
// A run that cannot go on: the one line to show and the exit status.
#ifndef FAILURE_H
#define FAILURE_H

#include <iostream>
#include <string>

enum exit_status { exit_failure = 1, exit_usage = 2 };

struct failure {
    exit_status status;
    std::string message;
};

[[noreturn]] inline void fail(std::string message) { throw failure{exit_failure, std::move(message)}; }
[[noreturn]] inline void fail_usage(std::string message) { throw failure{exit_usage, std::move(message)}; }

// Something amiss in an input that plughost goes past: a warning line, or with --strict an error.
inline void warn_or_fail(const std::string &line, bool strict) {
    if (strict) {
        fail(line + " (--strict)");
    }
    std::cerr << "plughost: warning: " << line << " (--strict makes this an error)\n";
}

#endif
