// SPDX-License-Identifier: MIT
#include "cli/arguments.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/failure.h"
#include "base/suggestion.h"

namespace {

// The options with a short form: -o FILE or -oFILE for --output FILE, and so on.
const std::string *short_name(char letter) {
    static const std::map<char, std::string> names = {{'o', "--output"}, {'j', "--jobs"}};
    const auto found = names.find(letter);
    return found == names.end() ? nullptr : &found->second;
}

}  // namespace

arguments::arguments(const std::string &command, const std::vector<std::string> &words, const std::set<std::string> &valued,
                     const std::set<std::string> &flags, const std::set<std::string> &lists)
    : command_(command) {
    const auto take = [&](const std::string &name, const std::string &value) {
        std::vector<std::string> &given = values_[name];
        if (!given.empty() && lists.count(name) == 0) {
            fail_usage(command_ + ": " + name + " is given twice (see plughost " + command_ + " --help)");
        }
        given.push_back(value);
    };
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
        const std::string *long_name = word[1] != '-' ? short_name(word[1]) : nullptr;
        if (word.size() > 2 && long_name != nullptr && valued.count(*long_name) != 0) {
            take(*long_name, word.substr(2));
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.size() == 2 && long_name != nullptr ? *long_name : word.substr(0, equals);
        if (flags.count(name) != 0 && equals == std::string::npos) {
            if (flags_.count(name) != 0) {
                fail_usage(command_ + ": " + name + " is given twice (see plughost " + command_ + " --help)");
            }
            flags_.insert(name);
        } else if (valued.count(name) != 0) {
            if (equals != std::string::npos) {
                take(name, word.substr(equals + 1));
            } else if (i + 1 < words.size()) {
                take(name, words[++i]);
            } else {
                fail_usage(command_ + ": " + name + " needs a value");
            }
        } else {
            std::vector<std::string> known = {"--help"};
            for (const std::set<std::string> *options : {&valued, &flags, &lists}) {
                known.insert(known.end(), options->begin(), options->end());
            }
            fail_usage(command_ + ": unknown option " + name + did_you_mean(name, known) + " (see plughost " + command_ +
                       " --help)");
        }
    }
}

std::vector<std::string> arguments::option_words(const std::set<std::string> &left_out) const {
    std::vector<std::string> words;
    for (const auto &[name, given] : values_) {
        for (const std::string &each : given) {
            if (left_out.count(name) == 0) {
                words.push_back(name + "=" + each);
            }
        }
    }
    for (const std::string &name : flags_) {
        if (left_out.count(name) == 0) {
            words.push_back(name);
        }
    }
    return words;
}

std::optional<std::string> arguments::value(const std::string &name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second.back();
}

std::vector<std::string> arguments::values(const std::string &name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? std::vector<std::string>{} : found->second;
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
        fail_usage(command_ + ": expects " + what + ", got " + std::to_string(positional_.size()) + " word(s) (see plughost " +
                   command_ + " --help)");
    }
}

std::int64_t arguments::integer(const std::string &name, std::int64_t minimum, std::int64_t maximum,
                                std::optional<std::int64_t> fallback) const {
    const auto text = fallback ? value(name) : std::optional<std::string>(required(name));
    if (!text) {
        return *fallback;
    }
    const bool negative = text->starts_with("-");
    const std::string digits = negative ? text->substr(1) : *text;
    const bool hexadecimal = digits.starts_with("0x") || digits.starts_with("0X");
    std::uint64_t magnitude = 0;
    const char *begin = digits.data() + (hexadecimal ? 2 : 0);
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(begin, end, magnitude, hexadecimal ? 16 : 10);
    if (begin == end || error == std::errc::invalid_argument || stop != end) {
        fail_usage(command_ + ": " + name + " '" + *text + "' is not a whole number");
    }
    if (negative && magnitude != 0 && minimum >= 0) {
        fail_usage(command_ + ": " + name + " " + *text + " must not be negative");
    }
    const bool too_large = error == std::errc::result_out_of_range || magnitude > std::uint64_t{INT64_MAX};
    const std::int64_t number =
        too_large ? 0 : (negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
    if (too_large || number < minimum || number > maximum) {
        fail_usage(command_ + ": " + name + " " + *text + " is outside " + std::to_string(minimum) + " to " +
                   std::to_string(maximum));
    }
    return number;
}

double arguments::seconds(const std::string &name, double minimum, double maximum, double fallback) const {
    const auto text = value(name);
    if (!text) {
        return fallback;
    }
    const bool negative = text->starts_with("-");
    const std::string digits = negative ? text->substr(1) : *text;
    // Digits with at most one point: strtod alone would also take spaces, exponents, hex and inf.
    const bool plain = !digits.empty() && digits != "." && digits.find_first_not_of("0123456789.") == std::string::npos &&
                       digits.find('.') == digits.rfind('.');
    if (!plain) {
        fail_usage(command_ + ": " + name + " '" + *text + "' is not a number of seconds");
    }
    const double number = std::strtod(digits.c_str(), nullptr);
    if (negative && number != 0) {
        fail_usage(command_ + ": " + name + " " + *text + " must not be negative");
    }
    if (number < minimum || number > maximum) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", minimum, maximum);
        fail_usage(command_ + ": " + name + " " + *text + " is outside " + range);
    }
    return number;
}
