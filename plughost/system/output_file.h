// SPDX-License-Identifier: MIT
// Writing outputs for people: "-" is standard output. An output behaves like a shell
// redirection to the same name, except that a run that fails or is interrupted leaves it as it
// was and leaves no partial file (docs/plughost.md, "Where output goes"). Each platform has its own
// output_file.cpp.
#ifndef OUTPUT_FILE_H
#define OUTPUT_FILE_H

#include <cstdio>
#include <memory>
#include <string>

// What text or bytes go to: `binary` outputs refuse a terminal as standard output.
enum class output_kind { text, binary };

// What an output to standard output does on every platform: a binary one refuses a terminal,
// and the end of the run flushes it.
void refuse_terminal_for(output_kind kind);
void flush_standard_output();

// Removes the temporary file of an output being made, if there is one; safe in a signal handler
// or an exception filter, which end the run right after.
void remove_pending_output();

class output_file {
public:
    // Prepares the output at `path` ("-": standard output); fails at once where it cannot be
    // written. Each platform has its own.
    output_file(std::string path, output_kind kind);
    ~output_file();
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;

    // Where the result is written while it is made.
    FILE *stream() const;
    const std::string &path() const { return path_; }
    void write(const void *bytes, std::size_t count);
    // Puts the complete result in place.
    void commit();

    struct state;

private:
    std::string path_;
    std::unique_ptr<state> state_;
};

#endif
