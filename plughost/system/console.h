// What a program gets from the system it runs on: its command line and its standard streams.
// Each platform has its own file.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <string>
#include <vector>

// The words after the program's name, as UTF-8.
std::vector<std::string> command_line_words(int argc, char **argv);

// Standard input, output and error carry bytes as they are (no line-end translation).
void prepare_standard_streams();

bool standard_output_is_terminal();

#endif
