// Lists the plug-ins of a folder. Each library is asked in a child process of its own (this
// program again), so that one that crashes or hangs gets a line saying so and the rest are listed.
#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "system/child_process.h"
#include "commands/commands.h"
#include "cli/failure.h"
#include "plugins/plugin_catalog.h"
#include "plugin_client.h"

namespace {

// In the child: the library's kind, entry size and description, one field a line.
int describe_in_child(const std::string &path, plugin_kind named) {
    become_isolated_child();
    plugin_library library(path);
    if (library.entry() == nullptr) {
        std::cout << "failed\n" << library.failure() << '\n';
        return exit_failure;
    }
    const std::string description = describe_plugin(library.entry());
    std::string size = "-";
    bool confirmed = false;
    if (named == plugin_kind::palette) {
        const auto entry_size = query_entry_size(library.entry());
        confirmed = entry_size.has_value();
        size = confirmed ? std::to_string(*entry_size) + " bytes" : "?";
    } else {
        confirmed = query_picture_size(library.entry(), {1, 0, 1, 1}).has_value();
    }
    std::cout << (confirmed ? kind_word(named) : "unknown") << '\n' << size << '\n' << description << '\n';
    return confirmed ? 0 : exit_failure;
}

}  // namespace

int run_list(const std::vector<std::string> &words) {
    const arguments args("list", words, {"--plugins", "--timeout", "--describe"});
    if (args.help()) {
        std::cout << "usage: plughost list [--plugins DIR] [--timeout SECONDS]\n"
                     "Asks every colormap_* and image_* library in DIR, each in a process of its own that may\n"
                     "take SECONDS (default 5), and prints one line per plug-in: name, kind, entry size\n"
                     "(palettes) and description. A library that fails, crashes or hangs gets a line saying so,\n"
                     "and the status is then 1. DIR defaults to $PLUGHOST_PLUGINS, else the plug-ins installed\n"
                     "beside plughost.\n";
        return 0;
    }
    args.expect_positional(0, "no words besides its options");
    const std::string directory = plugin_directory(args.value("--plugins"));
    if (const auto name = args.value("--describe")) {
        return describe_in_child(plugin_path(directory, *name), *kind_by_name(*name));
    }
    const double timeout = child_timeout(args);
    const auto names = plugin_names(directory);
    if (names.empty()) {
        fail(directory + ": holds no colormap_* or image_* library");
    }
    int status = 0;
    for (const std::string &name : names) {
        const child_outcome outcome = run_self({"list", "--plugins", directory, "--describe", name}, timeout);
        const std::vector<std::string> fields = output_lines(outcome.output);
        if (outcome.how != child_outcome::ending::exited || fields.size() < 2 || fields[0] == "failed") {
            const std::string why = outcome.how != child_outcome::ending::exited ? outcome.why
                                    : fields.size() >= 2                          ? fields[1]
                                                                                  : "it gave no answer";
            std::printf("%-20s %-8s %-9s %s\n", name.c_str(), "failed", "-", why.c_str());
            status = exit_failure;
            continue;
        }
        const std::string description = fields.size() >= 3 ? fields[2] : "";
        std::printf("%-20s %-8s %-9s %s\n", name.c_str(), fields[0].c_str(), fields[1].c_str(), description.c_str());
        if (fields[0] == "unknown") {
            std::cerr << "plughost: " << name << ": named as a " << kind_word(*kind_by_name(name))
                      << " plug-in but does not answer its size query\n";
            status = exit_failure;
        }
    }
    std::fflush(stdout);
    return status;
}
