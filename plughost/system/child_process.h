// This program run again as a child process, for work that may crash or hang: a plug-in call
// under test. The child's standard output is captured; its standard error is passed through.
#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <string>
#include <vector>

#include "cli/arguments.h"

struct child_outcome {
    enum class ending { exited, crashed, timed_out, not_started };
    ending how = ending::not_started;
    int code = 0;        // the exit status, or what ended the child (signal or exception code)
    std::string output;  // what the child wrote to its standard output
    std::string why;     // for a child that crashed, timed out or did not start: why, in words
};

// "5", "0.5": a time limit as messages show it.
inline std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// The time limit of each child, as --timeout gives it: 1 to 3600 seconds, 5 unless named.
inline double child_timeout(const arguments &args) { return static_cast<double>(args.integer("--timeout", 1, 3600, 5)); }

// The lines of a child's output, each without its line end (LF, or CR LF as Windows programs write).
inline std::vector<std::string> output_lines(const std::string &output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(output.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r') {
            lines.back().pop_back();
        }
    }
    return lines;
}

// Called first in such a child: a crash then ends it at once with a reason the parent reads.
void become_isolated_child();

// Runs `program` (found through PATH where it names no folder) with `words` and waits at most
// `timeout_seconds` for it; a child still running then is ended.
child_outcome run_program(const std::string &program, const std::vector<std::string> &words, double timeout_seconds);

// The same for this program.
child_outcome run_self(const std::vector<std::string> &words, double timeout_seconds);

#endif
