#include "plugins/plugin_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/failure.h"
#include "system/open_file.h"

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

std::string plugin_directory(const std::optional<std::string> &option) {
    if (option) {
        return *option;
    }
    if (const char *configured = std::getenv("PLUGHOST_PLUGINS"); configured != nullptr && *configured != '\0') {
        return configured;
    }
    return default_plugin_directory();
}

std::vector<std::string> plugin_names(const std::string &directory) {
    const std::string ending = plugin_file_name("");
    std::error_code error;
    std::filesystem::directory_iterator entries(utf8_path(directory), error);
    if (error) {
        fail(directory + ": cannot list plug-ins: " + error.message());
    }
    std::vector<std::string> names;
    for (const auto &entry : entries) {
        const std::string file = utf8_name(entry.path().filename());
        if (file.size() > ending.size() && file.ends_with(ending)) {
            std::string name = file.substr(0, file.size() - ending.size());
            if (kind_by_name(name)) {
                names.push_back(std::move(name));
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

loaded load_plugin(const std::string &directory, const std::string &name, plugin_kind expected) {
    const auto kind = kind_by_name(name);
    if (!kind) {
        fail_usage(name + ": not a plug-in name; palette plug-ins start with colormap_, picture plug-ins with image_");
    }
    if (*kind != expected) {
        fail_usage(name + ": a " + kind_word(*kind) + " plug-in, where a " + kind_word(expected) +
                   " plug-in is needed");
    }
    const std::string path = plugin_path(directory, name);
    if (!std::filesystem::exists(utf8_path(path))) {
        fail(name + ": no such plug-in in " + directory);
    }
    plugin_library library(path);
    if (library.entry() == nullptr) {
        fail(library.failure());
    }
    return {name, *kind, std::move(library)};
}
