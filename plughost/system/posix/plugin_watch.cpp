// SPDX-License-Identifier: MIT
// During a call the watch catches the signals by which a crash ends a program, and a timer's
// SIGALRM; its handlers only write a line made beforehand, remove the temporary output and end
// the run.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

#include "system/child_process.h"
#include "system/output_file.h"
#include "system/plugin_watch.h"

namespace {

constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
constexpr std::size_t crash_count = sizeof crashes / sizeof crashes[0];
struct sigaction previous_crash_actions[crash_count];
struct sigaction previous_timer_action;

// The lines the handlers write, made when the watch starts: a handler may not format text.
char crash_lines[crash_count][192];
char timeout_line[192];

void write_line(const char *line) {
    for (std::size_t left = std::strlen(line); left > 0;) {
        const ssize_t wrote = write(STDERR_FILENO, line, left);
        if (wrote <= 0) {
            return;
        }
        line += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
}

extern "C" void report_crash(int signal_number) {
    for (std::size_t k = 0; k < crash_count; ++k) {
        if (crashes[k] == signal_number) {
            write_line(crash_lines[k]);
        }
    }
    remove_pending_output();
    ::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

extern "C" void report_timeout(int) {
    write_line(timeout_line);
    remove_pending_output();
    _exit(1);
}

}  // namespace

struct plugin_watch::state {
    itimerval limit{};
};

plugin_watch::plugin_watch(const std::string &plugin, double timeout_seconds) : state_(std::make_unique<state>()) {
    for (std::size_t k = 0; k < crash_count; ++k) {
        const std::string line =
            "plughost: " + plugin + ": crashed with signal " + std::to_string(crashes[k]) + " (" + strsignal(crashes[k]) + ")\n";
        std::strncpy(crash_lines[k], line.c_str(), sizeof crash_lines[k] - 1);
    }
    const std::string line =
        "plughost: " + plugin + ": did not return within " + seconds_text(timeout_seconds) + " s (--timeout)\n";
    std::strncpy(timeout_line, line.c_str(), sizeof timeout_line - 1);
    state_->limit.it_value.tv_sec = static_cast<time_t>(timeout_seconds);
    state_->limit.it_value.tv_usec =
        static_cast<suseconds_t>((timeout_seconds - static_cast<double>(state_->limit.it_value.tv_sec)) * 1e6);
}

plugin_watch::~plugin_watch() = default;

plugin_watch::call::call(const plugin_watch &watch) : watch_(watch) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = report_crash;
    for (std::size_t k = 0; k < crash_count; ++k) {
        sigaction(crashes[k], &action, &previous_crash_actions[k]);
    }
    action.sa_handler = report_timeout;
    sigaction(SIGALRM, &action, &previous_timer_action);
    setitimer(ITIMER_REAL, &watch_.state_->limit, nullptr);
}

plugin_watch::call::~call() {
    itimerval stopped{};
    setitimer(ITIMER_REAL, &stopped, nullptr);
    sigaction(SIGALRM, &previous_timer_action, nullptr);
    for (std::size_t k = 0; k < crash_count; ++k) {
        sigaction(crashes[k], &previous_crash_actions[k], nullptr);
    }
}
