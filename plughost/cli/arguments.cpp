#include "cli/arguments.h"

#include <charconv>

#include "cli/failure.h"

arguments::arguments(const std::string &command, const std::vector<std::string> &words,
                     const std::set<std::string> &valued, const std::set<std::string> &flags)
    : command_(command) {
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        if (options_ended) {
            positional_.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            help_ = true;
            continue;
        }
        if (word == "-" || word.empty() || word[0] != '-') {
            positional_.push_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word == "-o" ? "--output" : word.substr(0, equals);
        if (flags.count(name) != 0 && equals == std::string::npos) {
            flags_.insert(name);
        } else if (valued.count(name) != 0) {
            if (equals != std::string::npos) {
                values_[name] = word.substr(equals + 1);
            } else if (i + 1 < words.size()) {
                values_[name] = words[++i];
            } else {
                fail_usage(command_ + ": " + name + " needs a value");
            }
        } else {
            fail_usage(command_ + ": unknown option " + name + " (see plughost " + command_ + " --help)");
        }
    }
}

std::optional<std::string> arguments::value(const std::string &name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string arguments::required(const std::string &name) const {
    const auto found = value(name);
    if (!found) {
        fail_usage(command_ + ": " + name + " is required (see plughost " + command_ + " --help)");
    }
    return *found;
}

void arguments::expect_positional(std::size_t count, const std::string &what) const {
    if (positional_.size() != count) {
        fail_usage(command_ + ": expects " + what + ", got " + std::to_string(positional_.size()) +
                   " word(s) (see plughost " + command_ + " --help)");
    }
}

std::int64_t arguments::integer(const std::string &name, std::int64_t minimum, std::int64_t maximum,
                                std::optional<std::int64_t> fallback) const {
    const auto text = fallback ? value(name) : std::optional<std::string>(required(name));
    if (!text) {
        return *fallback;
    }
    std::int64_t number = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, number);
    if (text->empty() || error == std::errc::invalid_argument || stop != end) {
        fail_usage(command_ + ": " + name + " '" + *text + "' is not a whole number");
    }
    if (error == std::errc::result_out_of_range || number < minimum || number > maximum) {
        fail_usage(command_ + ": " + name + " " + *text + " is outside " + std::to_string(minimum) + " to " +
                   std::to_string(maximum));
    }
    return number;
}
