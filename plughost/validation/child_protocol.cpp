#include "validation/child_protocol.h"

#include <charconv>
#include <exception>
#include <optional>

#include "cli/failure.h"
#include "plugin_client.h"
#include "plugin_library.h"
#include "plugins/plugin_catalog.h"
#include "system/child_process.h"
#include "system/open_file.h"

namespace {

std::string netstrings(const std::vector<std::string> &fields) {
    std::string bytes;
    for (const std::string &field : fields) {
        bytes += std::to_string(field.size()) + ":" + field + ",";
    }
    return bytes;
}

// The fields of a whole answer; nothing where it is cut short or malformed.
std::optional<std::vector<std::string>> fields_of(const std::string &bytes) {
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 0;
        const char *end = bytes.data() + bytes.size();
        const auto [colon, error] = std::from_chars(bytes.data() + at, end, length);
        if (error != std::errc() || colon == end || *colon != ':') {
            return std::nullopt;
        }
        const auto start = static_cast<std::size_t>(colon - bytes.data()) + 1;
        if (length >= bytes.size() - start || bytes[start + length] != ',') {
            return std::nullopt;
        }
        fields.push_back(bytes.substr(start, length));
        at = start + length + 1;
    }
    return fields;
}

int answer(const std::vector<std::string> &fields) { return send_to_parent(netstrings(fields)) ? 0 : exit_failure; }

child_answer ask(std::vector<std::string> job, double timeout) {
    job.insert(job.begin(), child_command);
    const child_outcome outcome = run_self(job, timeout);
    child_answer result;
    result.printed = outcome.output + outcome.errors;
    if (outcome.how != child_outcome::ending::exited) {
        result.failure = outcome.why;
        return result;
    }
    const auto fields = fields_of(outcome.results);
    if (!fields || fields->empty()) {
        result.failure = "its process ended with status " + std::to_string(outcome.code) + " and no answer";
        return result;
    }
    result.answered = true;
    result.fields = *fields;
    return result;
}

int describe_job(const std::string &path, plugin_kind named) {
    plugin_library library(path);
    if (library.entry() == nullptr) {
        return answer({"failed", library.failure()});
    }
    const std::string description = describe_plugin(library.entry());
    std::string size = "-";
    bool confirmed = false;
    if (named == plugin_kind::palette) {
        const auto entry_size = query_entry_size(library.entry());
        confirmed = entry_size.has_value();
        size = confirmed ? std::to_string(*entry_size) + (*entry_size == 1 ? " byte" : " bytes") : "?";
    } else {
        confirmed = query_picture_size(library.entry(), {1, 0, 1, 1}).has_value();
    }
    return answer({confirmed ? kind_word(named) : "unknown", size, description});
}

std::string kind_job(const subject &plugin) {
    plugin_library library(plugin.path);
    const process_function process = library.entry();
    if (process != nullptr && query_entry_size(process)) {
        return kind_word(plugin_kind::palette);
    }
    if (process != nullptr && query_picture_size(process, {1, 0, 1, 1})) {
        return kind_word(plugin_kind::picture);
    }
    return {};
}

std::string check_job(const contract_check &check, subject plugin) {
    if (std::string(check.id) == "load") {
        return check.run(plugin, nullptr);
    }
    plugin_library library(plugin.path);
    if (library.entry() == nullptr) {
        return library.failure();
    }
    write_counter writes(library);
    plugin.writes = &writes;
    return check.run(plugin, library.entry());
}

std::string kind_name(std::optional<plugin_kind> kind) { return kind ? kind_word(*kind) : "none"; }

subject subject_of(const std::string &kind, const std::string &path) {
    const std::string name = utf8_name(utf8_path(path).stem());
    return {path, name, kind_of_word(kind), find_known_plugin(name)};
}

}  // namespace

double child_timeout(const arguments &args) { return args.seconds("--timeout", 0.01, 3600, 5); }

child_answer describe_in_child(const std::string &path, plugin_kind named, double timeout) {
    return ask({"describe", kind_word(named), path}, timeout);
}

child_answer check_in_child(const contract_check &check, const subject &plugin, double timeout) {
    return ask({"check", check.id, kind_name(plugin.kind), plugin.path}, timeout);
}

child_answer kind_in_child(const subject &plugin, double timeout) { return ask({"kind", "none", plugin.path}, timeout); }

int run_child_job(const std::vector<std::string> &words) {
    become_isolated_child();
    if (words.size() == 3 && words[0] == "describe" && kind_of_word(words[1])) {
        return describe_job(words[2], *kind_of_word(words[1]));
    }
    if (words.size() == 3 && words[0] == "kind") {
        return answer({kind_job(subject_of(words[1], words[2]))});
    }
    if (words.size() == 4 && words[0] == "check" && find_check(words[1]) != nullptr) {
        std::string reason;
        try {
            reason = check_job(*find_check(words[1]), subject_of(words[2], words[3]));
        } catch (const failure &error) {
            reason = error.message;
        } catch (const std::exception &error) {
            reason = error.what();
        }
        return answer({reason});
    }
    return exit_usage;
}
