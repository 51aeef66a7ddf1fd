// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdlib>

#include "system/console.h"

std::vector<std::string> command_line_words(int argc, char **argv) { return {argv + 1, argv + argc}; }

void prepare_standard_streams() {}

bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) != 0; }
bool standard_error_is_terminal() { return isatty(STDERR_FILENO) != 0; }

std::string environment_variable(const std::string &name) {
    const char *value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

void set_environment_variable(const std::string &name, const std::string &value) { setenv(name.c_str(), value.c_str(), 1); }

std::string user_cache_folder() {
    if (const std::string configured = environment_variable("XDG_CACHE_HOME"); !configured.empty()) {
        return configured;
    }
    const std::string home = environment_variable("HOME");
    return home.empty() ? "" : home + "/.cache";
}

char path_list_separator() { return ':'; }
