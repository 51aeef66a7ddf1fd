#include <unistd.h>

#include "system/console.h"

std::vector<std::string> command_line_words(int argc, char **argv) { return {argv + 1, argv + argc}; }

void prepare_standard_streams() {}

bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) != 0; }
