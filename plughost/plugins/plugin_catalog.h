// SPDX-License-Identifier: MIT
// The plug-ins of a list of folders: found by their library names, kind confirmed by what they answer.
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

// Where to look, in order, as a search path: the path lists `named` (by --plugins, each value a
// list split at the platform's separator, ':' or ';'), else the PLUGHOST_PLUGINS path list, then
// the folder installed beside the executable, unless the last value named ends with an empty
// entry ("DIR:"), which keeps to the folders named. An entry may be a folder or a plug-in's library
// file, which is that one plug-in; an entry named twice is looked in once.
std::vector<std::string> plugin_directories(const std::vector<std::string> &named);

// A plug-in as people name it ("colormap_word12", "libcolormap_word12.so", "colormap_word12.dll")
// as its bare name; fails where it is no name (a path, or other letters than A-Z, a-z, 0-9, _, -).
std::string bare_plugin_name(const std::string &word);

struct found_plugin {
    std::string name;  // without the platform's ending
    std::string path;
    std::string entry;  // the search path's entry it was found by: its folder, or its own file
};

// The plug-in libraries of the search path's entries, entry by entry, each entry's sorted by name;
// a name in an earlier entry hides the same name in a later one. Where `noting`, a note on standard
// error tells each file so hidden, and each file of a plug-in's name that is no regular file, which
// is passed over.
std::vector<found_plugin> plugins_in(const std::vector<std::string> &directories, bool noting = true);

// Loads the plug-in called `name` from the first of `directories` that has it, with its kind
// checked against its name; where none has it, fails naming the closest names there are.
struct loaded {
    std::string name;
    plugin_kind kind;
    plugin_library library;
};
loaded load_plugin(const std::vector<std::string> &directories, const std::string &name, plugin_kind expected);

#endif
