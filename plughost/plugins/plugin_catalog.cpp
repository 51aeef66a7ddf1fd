// SPDX-License-Identifier: MIT
#include "plugins/plugin_catalog.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>

#include "base/failure.h"
#include "base/suggestion.h"
#include "system/console.h"
#include "system/input_file.h"
#include "system/open_file.h"

namespace {

std::string joined(const std::vector<std::string> &words, const char *between) {
    std::string text;
    for (const std::string &word : words) {
        text += (text.empty() ? "" : between) + word;
    }
    return text;
}

// Appends the non-empty entries of a path list.
void split_path_list(const std::string &list, std::vector<std::string> &entries) {
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(path_list_separator(), start);
        end = end == std::string::npos ? list.size() : end;
        if (end > start) {
            entries.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
}

bool is_regular_file(const std::string &path) {
    std::error_code unknown;
    return std::filesystem::is_regular_file(utf8_path(path), unknown);
}

}  // namespace

std::optional<plugin_kind> kind_by_name(std::string_view name) {
    if (name.starts_with("colormap_")) {
        return plugin_kind::palette;
    }
    if (name.starts_with("image_")) {
        return plugin_kind::picture;
    }
    return std::nullopt;
}

const char *kind_word(plugin_kind kind) { return kind == plugin_kind::palette ? "palette" : "picture"; }

std::optional<plugin_kind> kind_of_word(std::string_view word) {
    for (const plugin_kind kind : {plugin_kind::palette, plugin_kind::picture}) {
        if (word == kind_word(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

namespace {

// The plug-in a library file named on the search path is, by its file name.
std::string plugin_name_of_file(const std::string &path) {
    std::string name = utf8_name(utf8_path(path).filename());
    const std::string ending = plugin_file_name("");
    if (name.size() > ending.size() && name.ends_with(ending)) {
        name.resize(name.size() - ending.size());
    }
    if (name.starts_with("lib") && kind_by_name(std::string_view(name).substr(3))) {
        name.erase(0, 3);
    }
    if (!kind_by_name(name)) {
        fail_usage(path +
                   ": a file, not a folder, and its name has no colormap_ or image_ prefix that would make it one "
                   "plug-in (colormap_NAME" +
                   ending + " or image_NAME" + ending + ")");
    }
    return name;
}

}  // namespace

std::vector<std::string> plugin_directories(const std::vector<std::string> &named) {
    std::vector<std::string> entries;
    bool installed_last = true;
    if (!named.empty()) {
        for (const std::string &list : named) {
            split_path_list(list, entries);
        }
        installed_last = !named.back().empty() && named.back().back() != path_list_separator();
        if (entries.empty()) {
            fail_usage(std::string("--plugins names no folder; give DIR, a list DIR1") + path_list_separator() + "DIR2, or DIR" +
                       path_list_separator() + " to leave out the installed plug-ins");
        }
    } else {
        split_path_list(environment_variable("PLUGHOST_PLUGINS"), entries);
    }
    // The installed folder may be missing where plughost was copied alone; then it is no entry,
    // unless it is the only one, whose message says so.
    std::error_code missing;
    const std::string installed = utf8_name(utf8_path(default_plugin_directory()).lexically_normal());
    if (installed_last && (entries.empty() || std::filesystem::is_directory(utf8_path(installed), missing))) {
        entries.push_back(installed);
    }
    std::vector<std::string> unique;
    std::vector<std::filesystem::path> seen;
    for (const std::string &entry : entries) {
        std::error_code unknown;
        std::filesystem::path where = std::filesystem::weakly_canonical(utf8_path(entry), unknown);
        if (unknown) {
            where = utf8_path(entry);
        }
        if (std::find(seen.begin(), seen.end(), where) == seen.end()) {
            seen.push_back(where);
            unique.push_back(entry);
        }
    }
    return unique;
}

std::string bare_plugin_name(const std::string &word) {
    std::string name = word;
    for (const std::string ending : {".so", ".dll", ".DLL"}) {
        if (name.size() > ending.size() && name.ends_with(ending)) {
            name.resize(name.size() - ending.size());
        }
    }
    if (name.starts_with("lib") && kind_by_name(std::string_view(name).substr(3))) {
        name.erase(0, 3);
    }
    const bool bare = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!bare) {
        fail_usage(word + ": a plug-in name is letters, digits, _ and -, never a path (see plughost list)");
    }
    return name;
}

std::vector<found_plugin> plugins_in(const std::vector<std::string> &entries, bool noting) {
    const std::string ending = plugin_file_name("");
    std::vector<found_plugin> plugins;
    std::map<std::string, std::string> taken;  // each name found, and the file found for it
    for (const std::string &entry : entries) {
        std::vector<found_plugin> own;
        if (is_regular_file(entry)) {
            own.push_back({plugin_name_of_file(entry), entry, entry});
        } else {
            std::error_code error;
            std::filesystem::directory_iterator files(utf8_path(entry), error);
            if (error) {
                fail(entry + ": cannot list plug-ins: " + error.message());
            }
            for (const auto &file : files) {
                const std::string file_name = utf8_name(file.path().filename());
                if (file_name.size() > ending.size() && file_name.ends_with(ending)) {
                    const std::string name = file_name.substr(0, file_name.size() - ending.size());
                    if (kind_by_name(name)) {
                        own.push_back({name, plugin_path(entry, name), entry});
                    }
                }
            }
            std::sort(own.begin(), own.end(), [](const found_plugin &a, const found_plugin &b) { return a.name < b.name; });
        }
        for (found_plugin &plugin : own) {
            if (const auto earlier = taken.find(plugin.name); earlier != taken.end()) {
                if (noting) {
                    std::cerr << "plughost: note: " << plugin.path << " is hidden by " << earlier->second
                              << ", found before it\n";
                }
                continue;
            }
            // Loading a FIFO or a device could wait for ever: such a file is passed over.
            if (const std::string what = not_a_regular_file(plugin.path); !what.empty()) {
                if (noting) {
                    std::cerr << "plughost: note: " << plugin.path << " is " << what << ", not a library; passed over\n";
                }
                continue;
            }
            taken.emplace(plugin.name, plugin.path);
            plugins.push_back(std::move(plugin));
        }
    }
    return plugins;
}

loaded load_plugin(const std::vector<std::string> &directories, const std::string &word, plugin_kind expected) {
    const std::string name = bare_plugin_name(word);
    const auto kind = kind_by_name(name);
    if (!kind) {
        fail_usage(name + ": not a plug-in name; palette plug-ins start with colormap_, picture plug-ins with image_");
    }
    if (*kind != expected) {
        fail_usage(name + ": a " + kind_word(*kind) + " plug-in, where a " + kind_word(expected) + " plug-in is needed");
    }
    for (const std::string &entry : directories) {
        const bool file = is_regular_file(entry);
        if (file && plugin_name_of_file(entry) != name) {
            continue;
        }
        const std::string path = file ? entry : plugin_path(entry, name);
        if (const std::string what = not_a_regular_file(path); !what.empty()) {
            std::cerr << "plughost: note: " << path << " is " << what << ", not a library; passed over\n";
            continue;
        }
        if (std::filesystem::exists(utf8_path(path))) {
            plugin_library library(path);
            if (library.entry() == nullptr) {
                fail(library.failure());
            }
            return {name, *kind, std::move(library)};
        }
    }
    std::vector<std::string> known;
    std::error_code ignored;
    for (const std::string &entry : directories) {
        if (!std::filesystem::is_directory(utf8_path(entry), ignored) && !is_regular_file(entry)) {
            continue;
        }
        for (const found_plugin &each : plugins_in({entry}, false)) {
            if (kind_by_name(each.name) == expected) {
                known.push_back(each.name);
            }
        }
    }
    fail(name + ": no such plug-in in " + joined(directories, ", ") + did_you_mean(name, known, 3) +
         " (plughost list shows them)");
}
