// plughost: a command-line host for the palette and picture plug-ins.
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/failure.h"
#include "commands/commands.h"
#include "system/console.h"
#include "validation/child_protocol.h"

namespace {

struct command {
    const char *name;
    int (*run)(const std::vector<std::string> &words);
    const char *summary;
};

const command commands[] = {
    {"list", run_list, "list the plug-ins with kind, entry size and description"},
    {"palette", run_palette, "decode a palette file into triplets, hex, a GIMP palette or a PNG swatch"},
    {"picture", run_picture, "write an interleaved bitplane picture's lines without their gaps"},
    {"render", run_render, "render an interleaved bitplane picture and a palette to an indexed PNG"},
    {"validate", run_validate, "check plug-in libraries against the contract, each check in a child process"},
};

int usage(std::ostream &out) {
    out << "usage: plughost COMMAND [OPTIONS]   (plughost COMMAND --help for each; plughost --version)\n";
    for (const command &each : commands) {
        out << "  " << each.name << std::string(10 - std::string(each.name).size(), ' ') << each.summary << '\n';
    }
    return exit_usage;
}

}  // namespace

int main(int argc, char **argv) {
    prepare_standard_streams();
    const std::vector<std::string> words = command_line_words(argc, argv);
    if (words.empty()) {
        return usage(std::cerr);
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        usage(std::cout);
        return 0;
    }
    if (words[0] == child_command) {
        return run_child_job({words.begin() + 1, words.end()});
    }
    if (words[0] == "--version") {
        std::cout << "plughost " PLUGHOST_VERSION "\n";
        return 0;
    }
    for (const command &each : commands) {
        if (words[0] == each.name) {
            try {
                const int status = each.run({words.begin() + 1, words.end()});
                if (std::fflush(stdout) != 0) {
                    std::cerr << "plughost: standard output: cannot be written\n";
                    return exit_failure;
                }
                return status;
            } catch (const failure &stop) {
                std::fflush(stdout);
                std::cerr << "plughost: " << stop.message << '\n';
                return stop.status;
            } catch (const std::bad_alloc &) {
                std::fflush(stdout);
                std::cerr << "plughost: out of memory\n";
                return exit_failure;
            } catch (const std::exception &error) {
                std::fflush(stdout);
                std::cerr << "plughost: " << error.what() << '\n';
                return exit_failure;
            }
        }
    }
    std::cerr << "plughost: unknown command " << words[0] << " (see plughost --help)\n";
    return exit_usage;
}
