// SPDX-License-Identifier: MIT
// Checks plug-in libraries against the contract. Each check runs in a child process of its own
// (this program again, for one check), so a plug-in that crashes, hangs or prints fails that
// check and the validator goes on.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>

#include "base/failure.h"
#include "cli/arguments.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "plugins/plugin_catalog.h"
#include "validation/contract_checks.h"
#include "validation/report.h"
#include "validation/validator.h"

namespace {

// A name without a folder is a file in this folder, never one found through the library search path.
std::string as_path(const std::string &word) { return word.find_first_of("/\\") == std::string::npos ? "./" + word : word; }

std::string help_text() {
    std::string text =
        "usage: plughost validate [--only-failed] [--check ID [--scenario NAME=N,...]] [--timeout SECONDS]\n"
        "                         [--seed N] [--scenarios N] [--format text|json]\n"
        "                         [--host PROGRAM.exe] [--wine [--windows-plughost PLUGHOST.exe] [--verbose]]\n"
        "                         LIBRARY...\n"
        "Checks each plug-in library (a path; a bare name is a file in this folder) against the\n"
        "contract, every check in a process of its own, where each call into the plug-in may take\n"
        "SECONDS (default 5) before the check fails as hung; a call that takes a tenth of that or\n"
        "more is noted. Prints a PASS or FAIL line as each check finishes, then a summary that also\n"
        "counts the checks that could not run here, and why; the status is 0 only if no check\n"
        "failed. A file that is no shared library fails; so does one of another width or\n"
        "platform, naming the plughost that checks it. --format json prints one object per library\n"
        "instead. Each FAIL line of a check is followed by the command that runs it alone (--check ID).\n"
        "A check with scenarios (picture-size, picture-write, palette-stride, short-write, sequence)\n"
        "runs a set that reaches the edges, then N random ones (--scenarios, default 100) drawn\n"
        "from the seed (--seed, default 1); the first that fails, a crash or a hang in it too, is\n"
        "shrunk to the simplest that still fails, which the FAIL line's command runs alone\n"
        "(--scenario NAME=N,...).\n"
        "The checks, those of the library's kind among them, by their IDs:\n";
    for (const contract_check &check : contract_checks()) {
        text += "  " + std::string(check.id) + std::string(16 - std::min<std::size_t>(15, std::strlen(check.id)), ' ') +
                check.title + "\n";
    }
    text +=
        "For this project's own plug-ins they also compare the exact texts, sizes and decoders.\n"
        "Sources, gaps and the record's end lie on pages without access, so a read there crashes\n"
        "the check, which fails. A call of a function of another library fails the check it came\n"
        "in, naming the function and command: on Linux any but fwrite, a string copy and what the\n"
        "compiler calls of itself (memset, __stack_chk_fail, ...); of a Windows DLL those the\n"
        "contract forbids (fopen, getenv, malloc, fflush, CreateThread, ...). On Linux each\n"
        "check's process is also a sandbox that stops and names any system call that\n"
        "opens or creates a file, makes a socket or starts a program. One mistake is one FAIL line:\n"
        "a later check that meets the same forbidden call, hang, crash or change of a field of the\n"
        "record in the same command is counted as not run, and a command that hung is not waited\n"
        "for again. Every call must keep the registers that the platform's calling convention has\n"
        "a call keep, and the stack pointer, as it found them (not seen on armel and 32-bit MIPS).\n"
        "A Windows DLL's standard start-up code (mingw-w64's) is no fault: its imports fail no\n"
        "check, and their calls do only during a call into the plug-in.\n"
        "A Windows DLL is read from its file first: a 32- or 64-bit DLL, process alone exported at\n"
        "ordinal 1, fwrite from one C runtime (named in the output) and nothing from a second one\n"
        "or from the compiler's runtime DLLs; with --host, the same C runtime as that program.\n"
        "On Windows a DLL of another C runtime than plughost.exe's own fails at once: its checks\n"
        "need the plughost.exe of that runtime. Elsewhere a DLL's behaviour checks need --wine: the\n"
        "Windows plughost.exe of the DLL's bitness and runtime (in the bin folder beside the DLL's\n"
        "folder, or PLUGHOST.exe) runs them under wine, in $WINEPREFIX or else a Wine prefix of its\n"
        "own in the user's cache folder, and its findings are reported here; Wine's own messages\n"
        "only with --verbose.\n";
    return text;
}

// A word as a POSIX shell reads it back: as it is where it holds nothing the shell would change.
std::string shell_word(const std::string &word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./:,@%") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The command that runs one check again as this run ran it: its limits, scenarios, host and Wine.
std::string repeating_words(const arguments &args) {
    std::string words = "plughost validate";
    for (const char *option : {"--timeout", "--seed", "--scenarios", "--host", "--windows-plughost"}) {
        if (const auto value = args.value(option)) {
            words += " " + std::string(option) + " " + shell_word(*value);
        }
    }
    return args.flag("--wine") ? words + " --wine" : words;
}

// Random scenarios beyond this many would make a check's child run past its time limit.
constexpr std::int64_t most_random_scenarios = 100000;

// --scenario names one scenario of the one check asked for, of a plug-in of either kind.
void check_scenario_option(const std::optional<std::string> &only_check, const std::string &text) {
    const contract_check *check = only_check ? find_check(*only_check) : nullptr;
    if (check == nullptr || check->scenarios == nullptr) {
        std::string with;
        for (const contract_check &each : contract_checks()) {
            with += each.scenarios != nullptr ? (with.empty() ? "" : ", ") + std::string(each.id) : "";
        }
        fail_usage("validate: --scenario needs --check ID of a check with scenarios (" + with + ")");
    }
    std::string failures;
    for (const plugin_kind kind : {plugin_kind::palette, plugin_kind::picture}) {
        std::string failure;
        if (const scenario_family *family = check->scenarios(kind)) {
            if (scenario_of_text(*family, text, failure)) {
                return;
            }
            failures += (failures.empty() ? "" : "; ") + std::string("of a ") + kind_word(kind) + " plug-in, " + failure;
        }
    }
    fail_usage("validate: --scenario " + text + " is no scenario of " + check->id + ": " + failures);
}

}  // namespace

int run_validate(const std::vector<std::string> &words) {
    const arguments args(
        "validate", words,
        {"--host", "--timeout", "--format", "--windows-plughost", "--check", "--scenario", "--seed", "--scenarios"},
        {"--only-failed", "--wine", "--verbose"});
    if (args.help()) {
        std::cout << help_text();
        return 0;
    }
    if (args.positional().empty()) {
        fail_usage("validate: expects at least one LIBRARY (see plughost validate --help)");
    }
    const std::string format = args.value("--format").value_or("text");
    if (format != "text" && format != "json") {
        fail_usage("validate: --format " + format + " is neither text nor json");
    }
    const bool text = format == "text";
    const bool only_failed = args.flag("--only-failed");
    const std::optional<std::string> only_check = args.value("--check");
    if (only_check && find_check(*only_check) == nullptr) {
        std::string ids;
        for (const contract_check &check : contract_checks()) {
            ids += (ids.empty() ? "" : ", ") + std::string(check.id);
        }
        fail_usage("validate: --check " + *only_check + " is no check; the checks are " + ids);
    }
    scenario_choice scenarios;
    scenarios.seed = static_cast<std::uint64_t>(args.integer("--seed", 0, INT64_MAX, static_cast<std::int64_t>(scenarios.seed)));
    scenarios.random = static_cast<std::size_t>(
        args.integer("--scenarios", 0, most_random_scenarios, static_cast<std::int64_t>(scenarios.random)));
    scenarios.only = args.value("--scenario");
    if (scenarios.only) {
        check_scenario_option(only_check, *scenarios.only);
    }
    const validator checking({child_timeout(args), args.value("--host"), args.flag("--wine"), args.value("--windows-plughost"),
                              args.flag("--verbose"), only_check, scenarios});
    report_listener printing;
    if (text) {
        const std::string repeat = repeating_words(args);
        printing.found = [only_failed, repeat](const library_report &report, const finding &found) {
            if (found.result == check_result::failed || (found.result == check_result::passed && !only_failed)) {
                const bool passed = found.result == check_result::passed;
                std::cout << (passed ? "PASS " : "FAIL ") << report.name << ": " << found.title
                          << (passed ? "" : ": " + found.reason) << std::endl;
                if (!passed && !found.check.empty()) {
                    std::cout << "  repeat it: " << repeat << " --check " << found.check
                              << (found.scenario.empty() ? "" : " --scenario " + shell_word(found.scenario)) << " "
                              << shell_word(report.path) << std::endl;
                }
            }
        };
        printing.noted = [](const library_report &report, const std::string &line) {
            std::cout << "note " << report.name << ": " << line << std::endl;
        };
    }
    int counts[3] = {0, 0, 0};           // passed, failed, not run
    std::map<std::string, int> not_run;  // why, and how many checks
    std::vector<library_report> reports;
    for (const std::string &word : args.positional()) {
        reports.push_back(checking.validate(as_path(word), printing));
        for (const finding &each : reports.back().findings) {
            counts[static_cast<int>(each.result)] += 1;
            if (each.result == check_result::not_run) {
                not_run[each.reason] += 1;
            }
        }
    }
    if (text) {
        std::cout << "validate: " << counts[0] << " passed, " << counts[1] << " failed";
        if (counts[2] > 0) {
            std::string why;
            for (const auto &[reason, count] : not_run) {
                why += (why.empty() ? "" : "; ") + reason;
            }
            std::cout << ", " << counts[2] << " not run (" << why << ")";
        }
        std::cout << "\n";
    } else {
        std::cout << json_report(reports);
    }
    return counts[1] == 0 ? 0 : exit_failure;
}
