// SPDX-License-Identifier: MIT
#include "validation/validator.h"

#include <cmath>
#include <map>
#include <set>

#include "base/failure.h"
#include "base/message_text.h"
#include "modules/windows_module_checks.h"
#include "modules/windows_runtime.h"
#include "plugin_library.h"
#include "plugins/plugin_catalog.h"
#include "plugins/plugin_queries.h"
#include "system/child_process.h"
#include "system/input_file.h"
#include "system/open_file.h"
#include "validation/check_runner.h"
#include "validation/contract_checks.h"
#include "validation/wine_validation.h"

namespace {

// The share of the time limit from which a call is noted as slow.
constexpr double slow_share_of_timeout = 0.1;

std::optional<host_program> read_host(const std::string &path, const std::string &name, std::string &failure) {
    auto image = read_pe_image(read_whole_input(path, module_read_limit, module_read_limit_text, "programs"), failure);
    if (!image) {
        return std::nullopt;
    }
    return host_program{name, std::move(*image)};
}

// A report as it is made, each finding and note told to the listener at once.
class report_maker {
public:
    report_maker(library_report &report, const report_listener &listener, const std::optional<std::string> &only_check)
        : report_(report), listener_(listener), only_check_(only_check) {}

    void add(const finding &found) {
        report_.findings.push_back(found);
        if (listener_.found) {
            listener_.found(report_, found);
        }
    }
    void note(const std::string &line) {
        report_.notes.push_back(line);
        if (listener_.noted) {
            listener_.noted(report_, line);
        }
    }
    // The checks of the table from `from` on that apply to `kind` (and are asked for) do not run,
    // for the reason `why`.
    void not_run(std::size_t from, std::optional<plugin_kind> kind, const std::string &why) {
        const auto checks = contract_checks();
        int count = 0;
        for (std::size_t k = from; k < checks.size(); ++k) {
            if (applies_to(checks[k], kind) && (!only_check_ || *only_check_ == checks[k].id)) {
                finding skipped = finding::not_run(checks[k].title, why);
                skipped.check = checks[k].id;
                add(skipped);
                ++count;
            }
        }
        if (count > 0) {
            note(std::to_string(count) + (count == 1 ? " check" : " checks") + " not run: " + why);
        }
    }

private:
    library_report &report_;
    const report_listener &listener_;
    const std::optional<std::string> &only_check_;
};

// One finding for each cause: a check that fails for a cause that an earlier check failed for (a
// call of a forbidden function, a hang, a crash, and what such a cause stands for besides) did not
// run, as far as the report goes.
class causes_found {
public:
    finding judged(const check_outcome &outcome) {
        if (outcome.found.result != check_result::failed) {
            return outcome.found;
        }
        const std::vector<std::string> causes = with_implied_causes(outcome.causes);
        for (const std::string &cause : causes) {
            if (first_.contains(cause)) {
                const std::string why = outcome.found.reason + ", the cause of a failure above";
                spoiled_[why] += 1;
                return finding::not_run(outcome.found.title, why);
            }
        }
        for (const std::string &cause : causes) {
            first_.insert(cause);
        }
        return outcome.found;
    }
    // The commands that did not return in a check so far.
    std::vector<std::string> hung_commands() const {
        std::vector<std::string> commands;
        for (const std::string &cause : first_) {
            if (const std::string command = command_of_hang(cause); !command.empty()) {
                commands.push_back(command);
            }
        }
        return commands;
    }
    // Notes `cause` as that of a failure already reported, by a check of the file.
    void failed_before(const std::string &cause) { first_.insert(cause); }
    // A line for each cause that kept checks from running: how many, and the cause.
    std::vector<std::string> notes() const {
        std::vector<std::string> lines;
        for (const auto &[why, count] : spoiled_) {
            lines.push_back(std::to_string(count) + (count == 1 ? " check" : " checks") + " not run: " + why);
        }
        return lines;
    }

private:
    std::set<std::string> first_;
    std::map<std::string, int> spoiled_;
};

// A check's failure in a scenario shrunk as far as it still fails: each scenario tried runs alone,
// in a child of its own, as --scenario runs it, and fails for the same causes. A failure that
// only comes after the scenarios before it says so, and names none. A failure of the check's own
// reason is first shrunk in one child, and the smallest it finds stands where it fails alone too
// (a crash, a hang or a forbidden call ends a child, so those are shrunk a child a scenario).
check_outcome shrunk_to_the_smallest(const contract_check &check, subject plugin, const check_outcome &failed, double timeout) {
    const scenario_family *family = check.scenarios != nullptr ? check.scenarios(plugin.kind) : nullptr;
    std::string unreadable;
    const std::optional<scenario> first =
        family != nullptr ? scenario_of_text(*family, failed.found.scenario, unreadable) : std::nullopt;
    if (!first) {
        return failed;
    }
    const auto alone = [&](const scenario &numbers, bool shrinking_there = false) {
        plugin.scenarios.only = scenario_text(*family, numbers);
        plugin.scenarios.shrink = shrinking_there;
        return check_in_child(check, plugin, timeout);
    };
    check_outcome smallest = alone(*first);
    if (smallest.found.result != check_result::failed) {
        check_outcome kept = failed;
        kept.found.reason += " (after the scenarios before it; alone it passes)";
        kept.found.scenario.clear();
        return kept;
    }
    if (of_its_own(smallest.causes)) {
        const check_outcome in_one = alone(*first, true);
        const std::optional<scenario> found = in_one.found.result == check_result::failed && of_its_own(in_one.causes)
                                                  ? scenario_of_text(*family, in_one.found.scenario, unreadable)
                                                  : std::nullopt;
        if (found) {
            if (check_outcome confirmed = alone(*found);
                confirmed.found.result == check_result::failed && of_its_own(confirmed.causes)) {
                return confirmed;
            }
        }
    }
    shrunk(
        *family, *first,
        [&](const scenario &smaller) {
            check_outcome outcome = alone(smaller);
            if (outcome.found.result != check_result::failed || outcome.causes != smallest.causes) {
                return false;
            }
            smallest = std::move(outcome);
            return true;
        },
        most_shrinking_tries);
    return smallest;
}

// The options that the Windows plughost.exe is handed under Wine: the same limits and host.
std::vector<std::string> wine_options(const validation_options &options) {
    std::vector<std::string> words = {"--timeout", seconds_text(options.timeout)};
    if (options.host) {
        words.insert(words.end(), {"--host", *options.host});
    }
    if (options.only_check) {
        words.insert(words.end(), {"--check", *options.only_check});
    }
    const scenario_choice &scenarios = options.scenarios;
    words.insert(words.end(), {"--seed", std::to_string(scenarios.seed), "--scenarios", std::to_string(scenarios.random)});
    if (scenarios.only) {
        words.insert(words.end(), {"--scenario", *scenarios.only});
    }
    return words;
}

}  // namespace

validator::validator(validation_options options) : options_(std::move(options)) {
    std::string failure;
    if (options_.host) {
        host_ = read_host(*options_.host, utf8_name(utf8_path(*options_.host).filename()), failure);
        if (!host_) {
            fail("validate: the host " + *options_.host + " cannot be read: " + failure);
        }
    }
    // What this plughost is decides what it can run: libraries of its own target, and on Windows
    // of its own C runtime, whose streams it hands over.
    self_ = module_kind_of(read_input(executable_path(), module_kind_head).bytes);
    if (self_.is == module_kind::format::pe) {
        self_as_host_ = read_host(executable_path(), "this plughost.exe", failure);
    }
}

library_report validator::validate(const std::string &path, const report_listener &listener) const {
    library_report report;
    report.path = path;
    report.name = utf8_name(utf8_path(path).stem());
    report_maker made(report, listener, options_.only_check);
    subject plugin{report.path, report.name, kind_by_name(report.name), find_known_plugin(report.name)};
    plugin.scenarios = options_.scenarios;

    // Hosts tell a plug-in's kind by its name alone.
    if (!plugin.kind) {
        made.note("its name has no colormap_ or image_ prefix: a host cannot tell its kind, and plughost list skips it");
    }
    // A FIFO or a device could block a read, or never end: it is no library.
    if (const std::string what = not_a_regular_file(path); !what.empty()) {
        made.add({"is a shared library", "it is " + what + ", not a regular file"});
        made.not_run(0, plugin.kind, "no shared library");
        return report;
    }
    std::vector<unsigned char> file;
    try {
        file = read_whole_input(path, module_read_limit, module_read_limit_text, "libraries");
    } catch (const failure &unreadable) {
        made.add({"can be read", unreadable.message});
        made.not_run(0, plugin.kind, "a file that cannot be read");
        return report;
    }
    const module_kind kind = module_kind_of(file);
    if (!kind.shared_library) {
        made.add({"is a shared library", "it is " + kind.description()});
        made.not_run(0, plugin.kind, "no shared library");
        return report;
    }
    const bool windows_dll = kind.is == module_kind::format::pe;
    const bool windows_self = self_.is == module_kind::format::pe;
    if (options_.under_wine && windows_dll && !windows_self) {
        const library_report wine =
            validate_under_wine(path, options_.windows_plughost, wine_options(options_), options_.timeout, options_.verbose);
        for (const finding &each : wine.findings) {
            made.add(each);
        }
        for (const std::string &line : wine.notes) {
            made.note(line);
        }
        return report;
    }
    causes_found spoiled;
    bool other_runtime = false;
    if (windows_dll) {
        for (const finding &each : check_windows_module(file, host_)) {
            if (!options_.only_check || !each.reason.empty()) {
                made.add(each);
            }
        }
        // A DLL that writes with one C runtime's fwrite writes to streams of that runtime alone.
        std::string failure;
        const auto image = read_pe_image(file, failure);
        if (image && !exports_process_alone(*image)) {
            spoiled.failed_before(cause_of_exports());
        }
        // Where the compiler's DLLs that it needs are not beside it, it does not load for that.
        if (image && !toolchain_runtimes_of(*image).empty()) {
            spoiled.failed_before(cause_of_not_loading());
        }
        const std::vector<std::string> runtimes = image ? c_runtimes_of(*image) : std::vector<std::string>{};
        const std::vector<std::string> own = self_as_host_ ? c_runtimes_of(self_as_host_->image) : std::vector<std::string>{};
        if (kind.same_target(self_) && runtimes.size() == 1 && own.size() == 1 && runtimes[0] != own[0]) {
            made.add({"shares the C runtime of this plughost.exe", "it writes with " + runtimes[0] +
                                                                       "'s fwrite, this plughost.exe with " + own[0] +
                                                                       "'s; the plughost.exe of " + runtimes[0] + " checks it"});
            other_runtime = true;
        }
    } else if (host_) {
        made.add({"shares the C runtime of " + host_->name, "it is no Windows DLL"});
    }
    if (!kind.same_target(self_)) {
        const bool needs_wine = windows_dll && !windows_self;
        const std::string who = needs_wine ? "its behaviour checks run on Windows, or here with --wine"
                                           : "the " + std::to_string(kind.bits) + "-bit plughost of " +
                                                 (windows_dll ? "Windows" : "Linux") + " for " + kind.machine + " checks it";
        made.add({"can be loaded by this plughost", "it is " + kind.description() + "; " + who});
        made.not_run(0, plugin.kind,
                     needs_wine ? "a Windows DLL's behaviour checks need Windows or --wine"
                                : "a library of another target needs its own plughost");
        return report;
    }
    if (other_runtime) {
        made.not_run(0, plugin.kind, "a DLL of another C runtime needs the plughost.exe of that runtime");
        return report;
    }
    // The checks read no more of the file: what they judge of it is read here, and a check's child
    // loads the library and gets what its call watch needs of this.
    plugin.linkage = linkage_of(file, path, plugin.linkage_failure);

    bool kind_asked = plugin.kind.has_value();
    bool a_call_failed = false;
    check_outcome slowest;
    std::string sandbox_down;
    const auto checks = contract_checks();
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const contract_check &check = checks[k];
        // A library whose name tells no kind is asked which size query it answers, once a check needs a kind.
        if (check.to != applies::always && !kind_asked) {
            kind_asked = true;
            const child_answer asked = kind_in_child(path, options_.timeout);
            plugin.kind = asked.answered ? kind_of_word(asked.fields[0]) : std::nullopt;
            if (!plugin.kind) {
                made.add({"answers the size query of its kind", "it answers neither CMD_ENTRY_SIZE nor CMD_PICTURE_SIZE"});
            }
        }
        if (!applies_to(check, plugin.kind) || (options_.only_check && *options_.only_check != check.id)) {
            continue;
        }
        if (check.after_calls_alone_pass && a_call_failed) {
            finding skipped = finding::not_run(check.title, "calls made alone fail a check above");
            skipped.check = check.id;
            made.add(skipped);
            continue;
        }
        plugin.hung_commands = spoiled.hung_commands();
        check_outcome outcome;
        if (check.reads_the_file_alone) {
            outcome = check_of_the_linkage(check, plugin);
        } else {
            outcome = check_in_child(check, plugin, options_.timeout);
        }
        if (outcome.found.result == check_result::failed && !outcome.found.scenario.empty() && !options_.scenarios.only) {
            outcome = shrunk_to_the_smallest(check, plugin, outcome, options_.timeout);
        }
        finding found = spoiled.judged(outcome);
        found.check = check.id;
        // A failure of a cause that spoils other checks (a call, a crash, a hang) spoils it too.
        a_call_failed =
            a_call_failed || (!check.loads_itself && outcome.found.result == check_result::failed && of_its_own(outcome.causes));
        made.add(found);
        if (!outcome.slowest_command.empty() && outcome.slowest_seconds > slowest.slowest_seconds) {
            slowest = outcome;
        }
        if (sandbox_down.empty()) {
            sandbox_down = outcome.sandbox_down;
        }
        if (check.gate != nullptr && outcome.found.result == check_result::failed) {
            made.not_run(k + 1, plugin.kind, check.gate);
            break;
        }
    }
    for (const std::string &line : spoiled.notes()) {
        made.note(line);
    }
    // The checks passed without it can say nothing of calls of the system that the plug-in makes itself.
    if (!sandbox_down.empty()) {
        made.note("the checks ran outside the sandbox, " + sandbox_down +
                  ": a system call the plug-in makes without the C library is not stopped");
    }
    // A call that takes a good part of the limit is slow, though not wrong.
    if (slowest.slowest_seconds >= options_.timeout * slow_share_of_timeout) {
        made.note("its slowest call took " + seconds_text(std::round(slowest.slowest_seconds * 100) / 100) + " s (" +
                  slowest.slowest_command + ", in the check \"" + slowest.found.title + "\"); a call fails after " +
                  seconds_text(options_.timeout) + " s (--timeout)");
    }
    return report;
}
