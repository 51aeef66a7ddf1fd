#include <cstdio>
#include <iostream>

#include "arguments.h"
#include "commands.h"
#include "failure.h"
#include "plugin_catalog.h"
#include "plugin_client.h"

int run_list(const std::vector<std::string> &words) {
    const arguments args("list", words, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost list [--plugins DIR]\n"
                     "Loads every colormap_* and image_* library in DIR and prints one line per plug-in:\n"
                     "name, kind, entry size (palettes) and description. DIR defaults to $PLUGHOST_PLUGINS,\n"
                     "else the plug-ins installed beside plughost.\n";
        return 0;
    }
    args.expect_positional(0, "no words besides its options");
    const std::string directory = plugin_directory(args.value("--plugins"));
    const auto names = plugin_names(directory);
    if (names.empty()) {
        fail(directory + ": holds no colormap_* or image_* library");
    }
    int status = 0;
    for (const std::string &name : names) {
        const plugin_kind named = *kind_by_name(name);
        plugin_library library(plugin_path(directory, name));
        if (library.entry() == nullptr) {
            std::cerr << "plughost: " << library.failure() << '\n';
            status = exit_failure;
            continue;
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
        std::printf("%-20s %-8s %-9s %s\n", name.c_str(), confirmed ? kind_word(named) : "unknown", size.c_str(),
                    description.c_str());
        if (!confirmed) {
            std::cerr << "plughost: " << name << ": named as a " << kind_word(named)
                      << " plug-in but does not answer its size query\n";
            status = exit_failure;
        }
    }
    return status;
}
