// Reading inputs for people: "-" is standard input.
#ifndef INPUT_FILE_H
#define INPUT_FILE_H

#include <string>
#include <vector>

// The whole of a file, or of standard input for "-".
std::vector<unsigned char> read_input(const std::string &path);

// At most the first `most` bytes of a file.
std::vector<unsigned char> read_head(const std::string &path, std::size_t most);

// "-" is called "standard input" or "standard output" in messages.
std::string shown_name(const std::string &path, bool input);

#endif
