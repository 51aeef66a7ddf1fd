// SPDX-License-Identifier: MIT
#include "cli/output_format.h"

#include <algorithm>

#include "base/failure.h"
#include "base/suggestion.h"
#include "system/open_file.h"

namespace {

struct named_format {
    const char *extension;
    const char *format;
};

const named_format extensions[] = {
    {".png", "png"}, {".gif", "gif"}, {".gpl", "gpl"}, {".hex", "hex"},  {".txt", "hex"},
    {".raw", "raw"}, {".bin", "raw"}, {".rgb", "raw"}, {".pal", "jasc"}, {".act", "act"},
};

std::string listed(const std::vector<std::string> &words) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
    }
    return text;
}

}  // namespace

std::string output_format(const std::string &command, const std::string &path, const std::optional<std::string> &option,
                          const output_choice &choice) {
    const auto writes = [&choice](const std::string &format) {
        return std::find(choice.formats.begin(), choice.formats.end(), format) != choice.formats.end();
    };
    if (option && !writes(*option)) {
        fail_usage(command + ": --format " + *option + " is not one of " + listed(choice.formats) +
                   did_you_mean(*option, choice.formats));
    }
    std::string extension = path == "-" ? "" : utf8_name(utf8_path(path).extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (extension.empty()) {
        return option.value_or(choice.formats.front());
    }
    std::vector<std::string> known;
    for (const named_format &each : extensions) {
        if (writes(each.format)) {
            known.push_back(each.extension);
        }
    }
    for (const named_format &each : extensions) {
        if (extension != each.extension) {
            continue;
        }
        if (!writes(each.format)) {
            fail_usage(command + ": " + path + " names the " + each.format + " format, which " + command +
                       " does not write; name the output " + listed(known));
        }
        if (option && *option != each.format) {
            fail_usage(command + ": " + path + " names the " + each.format + " format, but --format is " + *option);
        }
        return each.format;
    }
    if (option) {
        return *option;
    }
    if (choice.any_name_for_the_default) {
        return choice.formats.front();
    }
    fail_usage(command + ": " + path + ": " + extension + " names no format that " + command + " writes; name the output " +
               listed(known) + (choice.format_option ? ", or give --format" : ""));
}

std::string extension_of(const std::string &format) {
    for (const named_format &each : extensions) {
        if (format == each.format) {
            return each.extension;
        }
    }
    return "";
}
