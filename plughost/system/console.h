// SPDX-License-Identifier: MIT
// What a program gets from the system it runs on: its command line, its standard streams and
// its environment.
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
bool standard_error_is_terminal();

// An environment variable, as UTF-8; empty where it is not set.
std::string environment_variable(const std::string &name);
// Sets one for this process and the programs it starts.
void set_environment_variable(const std::string &name, const std::string &value);

// What separates the folders of a path list such as PATH: ':' on Linux, ';' on Windows.
char path_list_separator();

// The folder where this user's programs keep what they can make again (XDG_CACHE_HOME or
// ~/.cache on Linux, the local application data folder on Windows); empty where there is none.
std::string user_cache_folder();

#endif
