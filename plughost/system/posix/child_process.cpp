// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio_ext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "system/child_process.h"

extern char **environ;

namespace {

// A copy of this program finds its result channel here; the parent opens nothing else there.
constexpr int result_descriptor = 3;

struct pipe_ends {
    int read = -1;
    int write = -1;
};

int (*copy_entry)(const std::vector<std::string> &words) = nullptr;

// In the copy fork made: the process as a start of this program would leave it, with the channels
// on 1, 2 and 3, before the copy's words run. What the parent's streams held unwritten, and
// whether a write of theirs failed, is the parent's: the copy drops both from its standard output
// and error, and ends without writing any other stream.
[[noreturn]] void run_copy(const std::vector<std::string> &words, const pipe_ends (&channels)[3]) {
    for (FILE *stream : {stdout, stderr}) {
        __fpurge(stream);
        clearerr(stream);
    }
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(channels[0].write, 1);
    dup2(channels[1].write, 2);
    dup2(channels[2].write, result_descriptor);
    // (On kernels before close_range: the first 1024, more than this program ever opens.)
    if (close_range(result_descriptor + 1, ~0U, 0) != 0) {
        for (int descriptor = result_descriptor + 1; descriptor < 1024; ++descriptor) {
            close(descriptor);
        }
    }
    // A start of a program handles each signal that was caught by default, on no signal stack.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction was {};
        if (sigaction(signal_number, nullptr, &was) == 0 && (was.sa_flags & SA_SIGINFO) == 0 &&
            (was.sa_handler == SIG_DFL || was.sa_handler == SIG_IGN)) {
            continue;
        }
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        sigaction(signal_number, &by_default, nullptr);
    }
    stack_t no_stack{};
    no_stack.ss_flags = SS_DISABLE;
    sigaltstack(&no_stack, nullptr);
    const int status = copy_entry(words);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

bool open_pipe(pipe_ends &ends, std::string &why) {
    int both[2];
    if (pipe2(both, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    ends = {both[0], both[1]};
    return true;
}

}  // namespace

child_outcome run_child(const std::string &program, const std::vector<std::string> &words, double timeout_seconds,
                        bool with_results) {
    child_outcome outcome;
    pipe_ends channels[3];  // standard output, standard error, results
    const int count = with_results ? 3 : 2;
    for (int c = 0; c < count; ++c) {
        if (!open_pipe(channels[c], outcome.why)) {
            for (int k = 0; k < c; ++k) {
                close(channels[k].read);
                close(channels[k].write);
            }
            return outcome;
        }
    }
    pid_t child = 0;
    int spawned = 0;
    if (with_results && copy_entry != nullptr) {
        child = fork();
        if (child == 0) {
            run_copy(words, channels);
        }
        spawned = child < 0 ? errno : 0;
    } else {
        std::vector<std::string> all = {program};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<char *> argv;
        for (std::string &word : all) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, channels[0].write, 1);
        posix_spawn_file_actions_adddup2(&actions, channels[1].write, 2);
        if (with_results) {
            posix_spawn_file_actions_adddup2(&actions, channels[2].write, result_descriptor);
        }
        spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int c = 0; c < count; ++c) {
        close(channels[c].write);
    }
    if (spawned != 0) {
        for (int c = 0; c < count; ++c) {
            close(channels[c].read);
        }
        outcome.why = program + " cannot be started: " + std::strerror(spawned);
        return outcome;
    }
    std::string *into[3] = {&outcome.output, &outcome.errors, &outcome.results};
    std::uint64_t *totals[3] = {&outcome.output_bytes, &outcome.errors_bytes, &outcome.results_bytes};
    pollfd waiting[3];
    for (int c = 0; c < count; ++c) {
        waiting[c] = {channels[c].read, POLLIN, 0};
    }
    int open_channels = count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    bool timed_out = false;
    // Every channel is read while the child runs, so that a full pipe never stalls it; the child
    // has ended, or is about to, once it has closed them all.
    while (open_channels > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        const int ready = poll(waiting, static_cast<nfds_t>(count), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            timed_out = true;
            break;
        }
        for (int c = 0; c < count; ++c) {
            if (waiting[c].fd < 0 || waiting[c].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = read(waiting[c].fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                close(waiting[c].fd);
                waiting[c].fd = -1;
                --open_channels;
            } else {
                take_channel_bytes(*into[c], *totals[c], chunk, static_cast<std::size_t>(got));
            }
        }
    }
    for (int c = 0; c < count; ++c) {
        if (waiting[c].fd >= 0) {
            close(waiting[c].fd);
        }
    }
    if (timed_out) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out) {
        outcome.how = child_outcome::ending::timed_out;
        outcome.why = "did not finish within " + seconds_text(timeout_seconds) + " s";
    } else if (WIFSIGNALED(status)) {
        outcome.how = child_outcome::ending::crashed;
        outcome.code = WTERMSIG(status);
        outcome.why = "crashed with signal " + std::to_string(outcome.code) + " (" + strsignal(outcome.code) + ")";
    } else {
        outcome.how = child_outcome::ending::exited;
        outcome.code = WEXITSTATUS(status);
    }
    return outcome;
}

void set_copy_entry(int (*entry)(const std::vector<std::string> &words)) { copy_entry = entry; }

void become_isolated_child() {}

bool write_to_parent(const char *bytes, std::size_t count) {
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t wrote = write(result_descriptor, bytes + sent, count - sent);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}
