// SPDX-License-Identifier: MIT
#include "plugins/plugin_queries.h"

#include "base/failure.h"
#include "plugin_client.h"
#include "plugin_library.h"
#include "plugins/plugin_catalog.h"

child_answer describe_in_child(const std::string &path, plugin_kind named, double timeout) {
    return ask_child({"describe", kind_word(named), path}, timeout);
}

child_answer kind_in_child(const std::string &path, double timeout) { return ask_child({"kind", path}, timeout); }

int describe_job(const std::vector<std::string> &words) {
    const std::optional<plugin_kind> named = kind_of_word(words.at(0));
    if (!named) {
        return exit_usage;
    }
    plugin_library library(words.at(1));
    if (library.entry() == nullptr) {
        return answer_parent({"failed", library.failure()});
    }
    const std::string description = describe_plugin(library.entry());
    std::string size = "-";
    bool confirmed = false;
    if (*named == plugin_kind::palette) {
        const auto entry_size = query_entry_size(library.entry());
        confirmed = entry_size.has_value();
        size = confirmed ? std::to_string(*entry_size) + (*entry_size == 1 ? " byte" : " bytes") : "?";
    } else {
        confirmed = query_picture_size(library.entry(), {1, 0, 1, 1}).has_value();
    }
    return answer_parent({confirmed ? kind_word(*named) : "unknown", size, description});
}

int kind_job(const std::vector<std::string> &words) {
    plugin_library library(words.at(0));
    const process_function process = library.entry();
    if (process != nullptr && query_entry_size(process)) {
        return answer_parent({kind_word(plugin_kind::palette)});
    }
    if (process != nullptr && query_picture_size(process, {1, 0, 1, 1})) {
        return answer_parent({kind_word(plugin_kind::picture)});
    }
    return answer_parent({""});
}
