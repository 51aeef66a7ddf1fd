// The plug-ins of a directory: found by their library names, kind confirmed by what they answer.
#ifndef PLUGIN_CATALOG_H
#define PLUGIN_CATALOG_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "known_plugins.h"
#include "plugin_library.h"

// The kind a library name claims by its prefix, if any.
std::optional<plugin_kind> kind_by_name(std::string_view name);
// "palette" or "picture", and back.
const char *kind_word(plugin_kind kind);
std::optional<plugin_kind> kind_of_word(std::string_view word);

// The directory named by --plugins, else PLUGHOST_PLUGINS, else the one beside the executable.
std::string plugin_directory(const std::optional<std::string> &option);

// The names (without the platform's ending) of the plug-in libraries in `directory`, sorted.
std::vector<std::string> plugin_names(const std::string &directory);

// Loads the plug-in called `name` from `directory`, with its kind checked against its name.
struct loaded {
    std::string name;
    plugin_kind kind;
    plugin_library library;
};
loaded load_plugin(const std::string &directory, const std::string &name, plugin_kind expected);

#endif
