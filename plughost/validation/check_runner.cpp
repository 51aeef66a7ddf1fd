// SPDX-License-Identifier: MIT
#include "validation/check_runner.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "base/failure.h"
#include "base/json_text.h"
#include "base/message_text.h"
#include "modules/library_exports.h"
#include "plugin_library.h"
#include "plugins/plugin_catalog.h"
#include "protocol/child_protocol.h"
#include "streams.h"
#include "system/child_process.h"
#include "system/fault_answer.h"
#include "system/open_file.h"
#include "system/sandbox.h"
#include "validation/call_watch.h"
#include "write_counter.h"

namespace {

// The words of a check's answer: the result, the reason, the slowest call's command and seconds,
// why the sandbox was not up (empty where it was), the causes of a failure that can spoil other
// checks, a line each, and the scenario that failed (empty where it has none). An answer of the
// reason, its cause and the scenario it came in, as the call watch, the sandbox and a crash give
// when they end a check, is a failure; so is one of the reason alone.
constexpr const char *passed_word = "passed", *failed_word = "failed", *not_run_word = "not run";
constexpr std::size_t answer_words = 7;

// The word of a job that tells a Windows DLL from an ELF library.
constexpr const char *windows_word = "windows", *elf_word = "elf";

std::string joined_causes(const contract_check &check, const subject &plugin, const std::string &reason) {
    if (reason.empty()) {
        return {};
    }
    std::vector<std::string> causes = check.causes != nullptr ? check.causes(plugin) : std::vector<std::string>{};
    if (plugin.causes_found != nullptr) {
        for (const std::string &cause : *plugin.causes_found) {
            if (std::find(causes.begin(), causes.end(), cause) == causes.end()) {
                causes.push_back(cause);
            }
        }
    }
    std::string lines;
    for (const std::string &cause : causes) {
        lines += (lines.empty() ? "" : "\n") + cause;
    }
    return lines;
}

std::vector<std::string> split_at(const std::string &text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> split_causes(const std::string &lines) { return split_at(lines, '\n'); }

std::string joined_at(const std::vector<std::string> &parts, char separator) {
    std::string text;
    for (const std::string &part : parts) {
        text += (text.empty() ? "" : std::string(1, separator)) + part;
    }
    return text;
}

// A check calls the plug-in up to a few hundred times, and the child ends any call past the
// limit; the parent ends a child only where that failed, after as long as this many calls at it.
constexpr double calls_a_check_may_wait_for = 100;

// The paths of the libraries the plug-in brings with it.
std::vector<std::string> bundled_paths(const subject &plugin) {
    std::vector<std::string> paths;
    for (const bundled_library &each : plugin.linkage.bundled) {
        paths.push_back(each.path);
    }
    return paths;
}

std::string kind_name(std::optional<plugin_kind> kind) { return kind ? kind_word(*kind) : "none"; }

std::vector<std::string> run_check(const contract_check &check, subject plugin, double call_timeout) {
    if (check.loads_itself) {
        const std::string reason = check.run(plugin, nullptr);
        return {reason.empty() ? passed_word : failed_word, reason, "", "", "", joined_causes(check, plugin, reason), ""};
    }
    plugin_library library(plugin.path);
    if (library.entry() == nullptr) {
        return {failed_word, library.failure(), "", "", "", library.failure(), ""};
    }
    write_counter writes(library);
    plugin.writes = &writes;
    const call_watch watch(library, bundled_paths(plugin), call_timeout, plugin.linkage.windows, plugin.hung_commands);
    // The sandbox opens nothing: what the checks open, they have before it.
    std::string failure;
    const std::unique_ptr<FILE, int (*)(FILE *)> refusing(open_failing_stream(failure), std::fclose);
    plugin.refusing_stream = refusing.get();
    // The plug-in's code runs in the sandbox from here on, and a crash of it answers the check.
    const what_runs running{call_watch::running_command, running_scenario};
    answer_faults(running);
    const std::string sandbox_down = enter_sandbox(running, watch.libraries());
    std::vector<std::string> answer;
    std::string causes, failed_scenario;
    std::vector<std::string> causes_met;
    plugin.scenario_found = &failed_scenario;
    plugin.causes_found = &causes_met;
    try {
        const std::string reason = check.run(plugin, watch.entry());
        answer = {reason.empty() ? passed_word : failed_word, reason};
        causes = joined_causes(check, plugin, reason);
    } catch (const check_not_run &skipped) {
        answer = {not_run_word, skipped.why};
    }
    const timed_call slowest = watch.slowest();
    answer.push_back(slowest.command != nullptr ? slowest.command : "");
    answer.push_back(std::to_string(slowest.seconds));
    answer.push_back(sandbox_down);
    answer.push_back(causes);
    answer.push_back(failed_scenario);
    return answer;
}

}  // namespace

check_outcome check_in_child(const contract_check &check, const subject &plugin, double call_timeout) {
    // Loading runs the plug-in's start-up code, as one call does.
    const double check_timeout = check.loads_itself ? call_timeout : call_timeout * calls_a_check_may_wait_for;
    const scenario_choice &scenarios = plugin.scenarios;
    return outcome_of(check, ask_child({"check", check.id, kind_name(plugin.kind), plugin.path, seconds_text(call_timeout),
                                        std::to_string(scenarios.seed), std::to_string(scenarios.random),
                                        scenarios.only ? (scenarios.shrink ? "~" : "=") + *scenarios.only : "",
                                        plugin.hung_commands.empty() ? "" : "=" + joined_at(plugin.hung_commands, ','),
                                        plugin.linkage.windows ? windows_word : elf_word, json_array(bundled_paths(plugin))},
                                       check_timeout));
}

check_outcome check_of_the_linkage(const contract_check &check, const subject &plugin) {
    check_outcome outcome;
    outcome.found = {check.title, check.run(plugin, nullptr)};
    if (outcome.found.result == check_result::failed && check.causes != nullptr) {
        outcome.causes = check.causes(plugin);
    }
    return outcome;
}

check_outcome outcome_of(const contract_check &check, const child_answer &answer) {
    check_outcome outcome;
    // A child that crashed or hung ended every check that meets the same.
    if (!answer.answered || answer.fields.empty()) {
        outcome.found = {check.title, answer.failure};
        outcome.causes = {answer.failure};
        return outcome;
    }
    const std::vector<std::string> &fields = answer.fields;
    if (fields.size() == answer_words) {
        outcome.causes = split_causes(fields[5]);
    } else {
        outcome.causes = {fields.size() >= 2 ? fields[1] : fields[0]};
    }
    if (fields.size() == answer_words && fields[0] == not_run_word) {
        outcome.found = finding::not_run(check.title, fields[1]);
    } else {
        std::string reason = fields.size() == answer_words ? fields[1] : fields[0];
        if (reason.empty() && check.fails_when_printing && !answer.printed.empty()) {
            reason = "it printed " + std::to_string(answer.printed_bytes) + " bytes, starting \"" +
                     escaped_text(answer.printed.substr(0, 40)) + "\"";
        }
        outcome.found = {check.title, reason};
        if (fields.size() == handler_answer_fields && outcome.found.result == check_result::failed) {
            outcome.found.scenario = fields[2];
        }
    }
    if (fields.size() == answer_words) {
        outcome.slowest_command = fields[2];
        outcome.slowest_seconds = std::strtod(fields[3].c_str(), nullptr);
        outcome.sandbox_down = fields[4];
        if (outcome.found.result == check_result::failed) {
            outcome.found.scenario = fields[6];
        }
    }
    return outcome;
}

int check_job(const std::vector<std::string> &words) {
    const contract_check *check = find_check(words.at(0));
    const double call_timeout = std::strtod(words.at(3).c_str(), nullptr);
    const std::optional<std::vector<std::string>> bundled = json_strings(words.at(9));
    if (check == nullptr || check->reads_the_file_alone || !(call_timeout > 0) || !bundled) {
        return exit_usage;
    }
    const std::string &path = words.at(2);
    const std::string name = utf8_name(utf8_path(path).stem());
    subject plugin{path, name, kind_of_word(words.at(1)), find_known_plugin(name)};
    plugin.scenarios.seed = std::strtoull(words.at(4).c_str(), nullptr, 10);
    plugin.scenarios.random = std::strtoull(words.at(5).c_str(), nullptr, 10);
    if (const std::string &only = words.at(6); !only.empty()) {
        plugin.scenarios.only = only.substr(1);
        plugin.scenarios.shrink = only[0] == '~';
    }
    if (const std::string &hung = words.at(7); !hung.empty()) {
        plugin.hung_commands = split_at(hung.substr(1), ',');
    }
    plugin.linkage.windows = words.at(8) == windows_word;
    for (const std::string &each : *bundled) {
        plugin.linkage.bundled.push_back({each, {}, {}});
    }
    std::vector<std::string> answer;
    try {
        answer = run_check(*check, plugin, call_timeout);
    } catch (const failure &error) {
        answer = {error.message};
    } catch (const std::exception &error) {
        answer = {error.what()};
    }
    // The child ends with its answer: nothing of the program's own runs after the code under test
    // in its sandbox (a sanitizer's leak check at exit would be stopped there).
    const int status = answer_parent(answer);
    std::fflush(nullptr);
    std::_Exit(status);
}
