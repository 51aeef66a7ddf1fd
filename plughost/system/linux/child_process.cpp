#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "system/child_process.h"
#include "plugin_library.h"

extern char **environ;

void become_isolated_child() {}

child_outcome run_self(const std::vector<std::string> &words, double timeout_seconds) {
    return run_program(executable_path(), words, timeout_seconds);
}

child_outcome run_program(const std::string &program, const std::vector<std::string> &words, double timeout_seconds) {
    child_outcome outcome;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        outcome.why = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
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
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        outcome.why = program + " cannot be started: " + std::strerror(spawned);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd waiting{channel[0], POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            timed_out = true;
            break;
        }
        char chunk[4096];
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // the child closed its output: it has ended, or is about to
        }
        outcome.output.append(chunk, static_cast<std::size_t>(got));
    }
    close(channel[0]);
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
