// SPDX-License-Identifier: MIT
// Lists the plug-ins of a folder. Each library is asked in a child process of its own (this
// program again), so that one that crashes or hangs gets a line saying so and the rest are listed.
#include <cstdio>
#include <iostream>

#include "base/failure.h"
#include "cli/arguments.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "plugins/plugin_catalog.h"
#include "plugins/plugin_queries.h"

int run_list(const std::vector<std::string> &words) {
    const arguments args("list", words, {"--plugins", "--timeout"}, {}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost list [--plugins DIR]... [--timeout SECONDS]\n"
                     "Asks every colormap_* and image_* library in the folders DIR, each in a process of its own\n"
                     "that may take SECONDS (default 5, fractions allowed), and prints one line per plug-in: name,\n"
                     "kind, entry size (palettes) and description. A library that fails, crashes, hangs or prints\n"
                     "gets a line saying so, and the status is then 1. Without --plugins the folders are those of\n"
                     "the path list $PLUGHOST_PLUGINS, else the plug-ins installed beside plughost; a name in an\n"
                     "earlier folder hides the same name in a later one.\n";
        return 0;
    }
    args.expect_positional(0, "no words besides its options");
    const std::vector<std::string> directories = plugin_directories(args);
    const double timeout = child_timeout(args);
    const std::vector<found_plugin> plugins = plugins_in(directories);
    if (plugins.empty()) {
        std::string folders;
        for (const std::string &directory : directories) {
            folders += (folders.empty() ? "" : ", ") + directory;
        }
        fail(folders + ": " + (directories.size() == 1 ? "holds" : "hold") + " no colormap_* or image_* library");
    }
    int status = 0;
    for (const found_plugin &plugin : plugins) {
        const std::string &name = plugin.name;
        const plugin_kind named = *kind_by_name(name);
        const child_answer answer = describe_in_child(plugin.path, named, timeout);
        const std::vector<std::string> &fields = answer.fields;
        if (!answer.answered || fields.size() < 2 || fields[0] == "failed") {
            const std::string why = !answer.answered ? answer.failure : fields.size() >= 2 ? fields[1] : "it gave no answer";
            std::printf("%-20s %-8s %-9s %s\n", name.c_str(), "failed", "-", why.c_str());
            status = exit_failure;
            continue;
        }
        const std::string description = fields.size() >= 3 ? fields[2] : "";
        std::printf("%-20s %-8s %-9s %s\n", name.c_str(), fields[0].c_str(), fields[1].c_str(), description.c_str());
        std::fflush(stdout);
        if (fields[0] == "unknown") {
            std::cerr << "plughost: " << name << ": named as a " << kind_word(named)
                      << " plug-in but does not answer its size query\n";
            status = exit_failure;
        }
        if (!answer.printed.empty()) {
            std::cerr << "plughost: " << name << ": printed " << answer.printed.size()
                      << " bytes on its standard output or error; plug-ins print nothing\n";
            status = exit_failure;
        }
    }
    std::fflush(stdout);
    return status;
}
