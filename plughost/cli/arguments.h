// SPDX-License-Identifier: MIT
// The words after a command: options (--name VALUE, --name=VALUE, and -o VALUE or -oVALUE for
// --output, -j N or -jN for --jobs; -h for --help) and positionals; after the word --, every word is a positional. An
// option given twice is an error, but for the list options, which gather every value.
#ifndef ARGUMENTS_H
#define ARGUMENTS_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class arguments {
public:
    // `valued` names the options that take a value; any other word starting with - is an error.
    arguments(const std::string &command, const std::vector<std::string> &words, const std::set<std::string> &valued,
              const std::set<std::string> &flags = {}, const std::set<std::string> &lists = {});

    bool help() const { return help_; }
    bool flag(const std::string &name) const { return flags_.count(name) != 0; }
    std::optional<std::string> value(const std::string &name) const;
    // Every value of a list option, in the order given.
    std::vector<std::string> values(const std::string &name) const;
    std::string required(const std::string &name) const;
    const std::vector<std::string> &positional() const { return positional_; }
    // The options given, but those of `left_out`, as words that give them again (--name=VALUE).
    std::vector<std::string> option_words(const std::set<std::string> &left_out) const;
    // Exactly `count` positionals, named in `what` for the error.
    void expect_positional(std::size_t count, const std::string &what) const;

    // A whole-number option (decimal, or hexadecimal after 0x) within [minimum, maximum], or
    // `fallback` when absent.
    std::int64_t integer(const std::string &name, std::int64_t minimum, std::int64_t maximum,
                         std::optional<std::int64_t> fallback = std::nullopt) const;
    // A number of seconds, fractions allowed, within [minimum, maximum], or `fallback` when absent.
    double seconds(const std::string &name, double minimum, double maximum, double fallback) const;

private:
    std::string command_;
    bool help_ = false;
    std::map<std::string, std::vector<std::string>> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

#endif
