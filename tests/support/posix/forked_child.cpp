// SPDX-License-Identifier: MIT
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "forked_child.h"

// Runs the work in a forked copy of the process and reports whether it returned true and what it
// printed to stdout and stderr.
std::optional<forked_run> run_forked(const std::function<bool()> &work) {
    FILE *captured = std::tmpfile();
    if (captured == nullptr) {
        std::abort();
    }
    std::fflush(nullptr);  // so the child cannot pass on output the test had pending
    const pid_t child = fork();
    if (child < 0) {
        std::abort();
    }
    if (child == 0) {
        dup2(fileno(captured), STDOUT_FILENO);
        dup2(fileno(captured), STDERR_FILENO);
        const bool succeeded = work();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors that the child copied from the
        // test, hence the explicit flush before it.
        _exit(succeeded ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    forked_run run{WIFEXITED(status) && WEXITSTATUS(status) == 0, {}};
    char chunk[256];
    // Parent and child share one file offset, which the child's output has moved.
    std::rewind(captured);
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, captured)) > 0;) {
        run.printed.append(chunk, got);
    }
    std::fclose(captured);
    return run;
}
