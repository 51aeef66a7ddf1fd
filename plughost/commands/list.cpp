// SPDX-License-Identifier: MIT
// Lists the plug-ins of a folder. Each library is asked in a child process of its own (this
// program again), so that one that crashes or hangs gets a line saying so and the rest are listed.
#include <algorithm>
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
                     "gets a line saying so, and the status is then 1. The plug-ins are listed under the folder\n"
                     "each came from, in the order they are searched: the folders of --plugins, else of the path\n"
                     "list $PLUGHOST_PLUGINS, then the plug-ins installed beside plughost. DIR may be a list\n"
                     "(DIR1:DIR2, on Windows DIR1;DIR2); one that ends with the separator (DIR:) leaves out the\n"
                     "installed plug-ins, and a library file in place of a folder is that one plug-in. A name in\n"
                     "an earlier folder hides the same name in a later one, with a note.\n";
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
    const std::string *heading = nullptr;
    for (const std::string &entry : directories) {
        const bool holds = std::any_of(plugins.begin(), plugins.end(), [&](const found_plugin &p) { return p.entry == entry; });
        if (!holds) {
            std::cerr << "plughost: note: " << entry << " holds no colormap_* or image_* library\n";
        }
    }
    for (const found_plugin &plugin : plugins) {
        if (heading == nullptr || *heading != plugin.entry) {
            std::printf("%s%s:\n", heading == nullptr ? "" : "\n", plugin.entry.c_str());
            heading = &plugin.entry;
        }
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
            std::cerr << "plughost: " << name << ": printed " << answer.printed_bytes
                      << " bytes on its standard output or error; plug-ins print nothing\n";
            status = exit_failure;
        }
    }
    std::fflush(stdout);
    return status;
}
