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

std::vector<std::string> plugin_directories(const std::vector<std::string> &named) {
    if (!named.empty()) {
        return named;
    }
    std::vector<std::string> listed;
    const std::string configured = environment_variable("PLUGHOST_PLUGINS");
    for (std::size_t start = 0; start <= configured.size();) {
        std::size_t end = configured.find(path_list_separator(), start);
        end = end == std::string::npos ? configured.size() : end;
        if (end > start) {
            listed.push_back(configured.substr(start, end - start));
        }
        start = end + 1;
    }
    return listed.empty() ? std::vector<std::string>{default_plugin_directory()} : listed;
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

std::vector<found_plugin> plugins_in(const std::vector<std::string> &directories, bool noting) {
    const std::string ending = plugin_file_name("");
    std::map<std::string, std::string> found;
    for (const std::string &directory : directories) {
        std::error_code error;
        std::filesystem::directory_iterator entries(utf8_path(directory), error);
        if (error) {
            fail(directory + ": cannot list plug-ins: " + error.message());
        }
        for (const auto &entry : entries) {
            const std::string file = utf8_name(entry.path().filename());
            if (file.size() > ending.size() && file.ends_with(ending)) {
                const std::string name = file.substr(0, file.size() - ending.size());
                if (!kind_by_name(name) || found.count(name) != 0) {
                    continue;
                }
                // Loading a FIFO or a device could wait for ever: such a file is passed over.
                if (const std::string what = not_a_regular_file(plugin_path(directory, name)); !what.empty()) {
                    if (noting) {
                        std::cerr << "plughost: note: " << plugin_path(directory, name) << " is " << what
                                  << ", not a library; passed over\n";
                    }
                    continue;
                }
                found.emplace(name, plugin_path(directory, name));
            }
        }
    }
    std::vector<found_plugin> plugins;
    for (const auto &[name, path] : found) {
        plugins.push_back({name, path});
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
    for (const std::string &directory : directories) {
        const std::string path = plugin_path(directory, name);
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
    for (const std::string &directory : directories) {
        if (!std::filesystem::is_directory(utf8_path(directory), ignored)) {
            continue;
        }
        for (const found_plugin &each : plugins_in({directory}, false)) {
            if (kind_by_name(each.name) == expected) {
                known.push_back(each.name);
            }
        }
    }
    fail(name + ": no such plug-in in " + joined(directories, ", ") + did_you_mean(name, known, 3) +
         " (plughost list shows them)");
}
