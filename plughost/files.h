// Reading inputs and writing outputs for people: "-" is standard input or output, and an output
// file appears only complete, so a failed run leaves no partial file and spares an existing one.
#ifndef FILES_H
#define FILES_H

#include <cstdio>
#include <string>
#include <vector>

// The whole of a file, or of standard input for "-".
std::vector<unsigned char> read_input(const std::string &path);

class output_file {
public:
    // Opens a temporary file beside `path` (or standard output for "-").
    explicit output_file(std::string path);
    ~output_file();
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;

    FILE *stream() const { return stream_; }
    const std::string &path() const { return path_; }
    void write(const void *bytes, std::size_t count);
    // Flushes and closes the temporary file and puts it in place of `path`.
    void commit();

private:
    std::string path_;
    std::string temporary_;  // empty where the output is written in place
    FILE *stream_ = nullptr;
};

// "-" is called "standard input" or "standard output" in messages.
std::string shown_name(const std::string &path, bool input);

#endif
