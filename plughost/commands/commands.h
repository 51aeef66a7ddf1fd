// SPDX-License-Identifier: MIT
// The commands of plughost; each takes the words after its name and returns the exit status.
#ifndef COMMANDS_H
#define COMMANDS_H

#include <string>
#include <vector>

int run_list(const std::vector<std::string> &words);
int run_palette(const std::vector<std::string> &words);
int run_picture(const std::vector<std::string> &words);
int run_render(const std::vector<std::string> &words);
int run_validate(const std::vector<std::string> &words);
// The hidden command of a child process that list or validate started (protocol/child_protocol.h).
int run_child(const std::vector<std::string> &words);

#endif
