// SPDX-License-Identifier: MIT
// plughost: a command-line host for the palette and picture plug-ins.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/suggestion.h"
#include "commands/commands.h"
#include "protocol/child_protocol.h"
#include "system/child_process.h"
#include "system/console.h"

namespace {

struct command {
    const char *name;
    int (*run)(const std::vector<std::string> &words);
    const char *summary;  // the line of plughost --help, which the manual and its tests read; null: hidden
};

// Every command; plughost --help lists them, the manual has a section for each.
const command commands[] = {
    {"list", run_list, "list the plug-ins with kind, entry size and description"},
    {"palette", run_palette, "decode palettes (or IFF pictures' colour maps) into triplets, hex, GPL, JASC, ACT or PNG"},
    {"picture", run_picture, "write an interleaved bitplane picture's lines without their gaps"},
    {"render", run_render, "render IFF pictures, or raw planes and a palette, to PNGs; colour cycles to a GIF"},
    {"validate", run_validate, "check plug-in libraries against the contract, each check in a child process"},
    {child_command, run_child, nullptr},
};

int usage(std::ostream &out) {
    out << "usage: plughost COMMAND [OPTIONS]   (plughost help COMMAND, or plughost COMMAND --help, for each;\n"
           "                                     plughost --version)\n";
    for (const command &each : commands) {
        if (each.summary != nullptr) {
            out << "  " << each.name << std::string(10 - std::string(each.name).size(), ' ') << each.summary << '\n';
        }
    }
    return exit_usage;
}

const command *find_command(const std::string &name) {
    for (const command &each : commands) {
        if (name == each.name) {
            return &each;
        }
    }
    return nullptr;
}

// What a run writes to standard output must reach it: a run that cannot write it fails.
int with_output_written(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::cerr << "plughost: standard output: cannot be written: " << std::strerror(errno) << '\n';
        return exit_failure;
    }
    return status;
}

int run(const command &chosen, const std::vector<std::string> &words) {
    try {
        return with_output_written(chosen.run(words));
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

// The words of a copy of this program that run_self made, run as a start with them runs them.
int run_copy(const std::vector<std::string> &words) {
    const command *chosen = words.empty() ? nullptr : find_command(words[0]);
    return chosen == nullptr ? exit_usage : run(*chosen, {words.begin() + 1, words.end()});
}

}  // namespace

int main(int argc, char **argv) {
    prepare_standard_streams();
    set_copy_entry(run_copy);
    const std::vector<std::string> words = command_line_words(argc, argv);
    if (words.empty()) {
        return usage(std::cerr);
    }
    const std::string &first = words[0];
    if (first == "--help" || first == "-h" || (first == "help" && words.size() == 1)) {
        usage(std::cout);
        return with_output_written(0);
    }
    if (first == "--version" || first == "-V") {
        std::cout << "plughost " PLUGHOST_VERSION "\n";
        return with_output_written(0);
    }
    if (first == "help") {
        if (const command *chosen = find_command(words[1]);
            chosen != nullptr && chosen->summary != nullptr && words.size() == 2) {
            return run(*chosen, {"--help"});
        }
        std::cerr << "plughost: help takes one command, not " << words[1] << (words.size() > 2 ? " ..." : "")
                  << " (see plughost --help)\n";
        return exit_usage;
    }
    if (const command *chosen = find_command(first)) {
        return run(*chosen, {words.begin() + 1, words.end()});
    }
    std::vector<std::string> known = {"--help", "--version", "help"};
    for (const command &each : commands) {
        if (each.summary != nullptr) {
            known.emplace_back(each.name);
        }
    }
    std::cerr << "plughost: unknown " << (first.starts_with("-") ? "option " : "command ") << first << did_you_mean(first, known)
              << " (see plughost --help)\n";
    return exit_usage;
}
