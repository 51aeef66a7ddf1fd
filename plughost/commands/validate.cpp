// Checks plug-in libraries against the contract. Each check runs in a child process of its own
// (this program again, for one check), so a plug-in that crashes, hangs or prints fails that
// check and the validator goes on.
#include <filesystem>
#include <iostream>
#include <map>

#include "cli/arguments.h"
#include "cli/failure.h"
#include "commands/commands.h"
#include "modules/module_kind.h"
#include "modules/windows_module_checks.h"
#include "modules/windows_runtime.h"
#include "plugins/plugin_catalog.h"
#include "plugin_library.h"
#include "system/child_process.h"
#include "system/input_file.h"
#include "system/open_file.h"
#include "validation/child_protocol.h"
#include "cli/message_text.h"
#include "validation/contract_checks.h"
#include "validation/report.h"
#include "validation/wine_validation.h"

namespace {

// A name without a folder is a file in this folder, never one found through the library search path.
std::string as_path(const std::string &word) {
    return word.find_first_of("/\\") == std::string::npos ? "./" + word : word;
}

std::string help_text() {
    std::string text =
        "usage: plughost validate [--only-failed] [--timeout SECONDS] [--format text|json] [--host PROGRAM.exe]\n"
        "                         [--wine [--windows-plughost PLUGHOST.exe] [--verbose]] LIBRARY...\n"
        "Checks each plug-in library (a path; a bare name is a file in this folder) against the\n"
        "contract, every check in a process of its own that may take SECONDS (default 5) before it\n"
        "fails as hung. Prints a PASS or FAIL line as each check finishes, then a summary that also\n"
        "counts the checks that could not run here, and why; the status is 0 only if every check\n"
        "ran and passed. A file that is no shared library fails; so does one of another width or\n"
        "platform, naming the plughost that checks it. --format json prints one object per library\n"
        "instead. The checks, those of the library's kind among them:\n";
    for (const contract_check &check : contract_checks()) {
        text += "  " + std::string(check.title) + "\n";
    }
    text +=
        "For this project's own plug-ins they also compare the exact texts, sizes and decoders.\n"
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

}  // namespace

int run_validate(const std::vector<std::string> &words) {
    const arguments args("validate", words, {"--host", "--timeout", "--format", "--windows-plughost"},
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
    const double timeout = child_timeout(args);
    std::optional<host_program> host;
    if (const auto host_path = args.value("--host")) {
        std::string failure;
        auto image = read_pe_image(read_whole_input(*host_path, module_read_limit, module_read_limit_text, "programs"), failure);
        if (!image) {
            fail("validate: the host " + *host_path + " cannot be read: " + failure);
        }
        host = host_program{utf8_name(utf8_path(*host_path).filename()), std::move(*image)};
    }
    const bool text = format == "text";
    const bool only_failed = args.flag("--only-failed");
    const bool under_wine = args.flag("--wine");
    std::vector<std::string> wine_options = {"--timeout", seconds_text(timeout)};
    if (const auto host_path = args.value("--host")) {
        wine_options.insert(wine_options.end(), {"--host", *host_path});
    }
    // What this plughost is decides what it can run: libraries of its own target, and on Windows
    // of its own C runtime, whose streams it hands over.
    const module_kind self = module_kind_of(read_input(executable_path(), module_kind_head).bytes);
    std::optional<host_program> self_as_host;
    if (self.is == module_kind::format::pe) {
        std::string failure;
        if (auto image = read_pe_image(read_whole_input(executable_path(), module_read_limit, module_read_limit_text, "programs"), failure)) {
            self_as_host = host_program{"this plughost.exe", std::move(*image)};
        }
    }
    int passed = 0;
    int failed = 0;
    std::map<std::string, int> not_run;  // why, and how many checks
    std::vector<library_report> reports;
    for (const std::string &word : args.positional()) {
        library_report &report = reports.emplace_back();
        report.path = as_path(word);
        report.name = utf8_name(utf8_path(report.path).stem());
        const auto record = [&](const std::string &title, const std::string &reason) {
            (reason.empty() ? passed : failed) += 1;
            report.findings.push_back({title, reason});
            if (text && !(reason.empty() && only_failed)) {
                std::cout << (reason.empty() ? "PASS " : "FAIL ") << report.name << ": " << title
                          << (reason.empty() ? "" : ": " + reason) << std::endl;
            }
        };
        const auto note = [&](const std::string &line) {
            report.notes.push_back(line);
            if (text) {
                std::cout << "note " << report.name << ": " << line << std::endl;
            }
        };
        subject plugin{report.path, report.name, kind_by_name(report.name), find_known_plugin(report.name)};
        // The behaviour checks from `from` on do not run, for the reason `why`.
        const auto skip = [&](std::size_t from, const std::string &why) {
            int count = 0;
            const auto checks = contract_checks();
            for (std::size_t k = from; k < checks.size(); ++k) {
                count += applies_to(checks[k], plugin.kind) ? 1 : 0;
            }
            if (count > 0) {
                not_run[why] += count;
                note(std::to_string(count) + (count == 1 ? " check" : " checks") + " not run: " + why);
            }
        };
        // A FIFO or a device could block a read, or never end: it is no library.
        if (const std::string what = not_a_regular_file(report.path); !what.empty()) {
            record("is a shared library", "it is " + what + ", not a regular file");
            skip(0, "no shared library");
            continue;
        }
        std::vector<unsigned char> file;
        try {
            file = read_whole_input(report.path, module_read_limit, module_read_limit_text, "libraries");
        } catch (const failure &unreadable) {
            record("can be read", unreadable.message);
            skip(0, "a file that cannot be read");
            continue;
        }
        const module_kind kind = module_kind_of(file);
        if (!kind.shared_library) {
            record("is a shared library", "it is " + kind.description());
            skip(0, "no shared library");
            continue;
        }
        const bool windows_dll = kind.is == module_kind::format::pe;
        if (under_wine && windows_dll && self.is != module_kind::format::pe) {
            const library_report wine = validate_under_wine(report.path, args.value("--windows-plughost"), wine_options, timeout,
                                                             args.flag("--verbose"));
            for (const finding &each : wine.findings) {
                record(each.title, each.reason);
            }
            for (const std::string &line : wine.notes) {
                note(line);
            }
            continue;
        }
        bool other_runtime = false;
        if (windows_dll) {
            for (const module_finding &each : check_windows_module(file, host)) {
                record(each.title, each.reason);
            }
            // A DLL that writes with one C runtime's fwrite writes to streams of that runtime alone.
            std::string failure;
            const auto image = read_pe_image(file, failure);
            const std::vector<std::string> runtimes = image ? c_runtimes_of(*image) : std::vector<std::string>{};
            const std::vector<std::string> own = self_as_host ? c_runtimes_of(self_as_host->image) : std::vector<std::string>{};
            if (kind.same_target(self) && runtimes.size() == 1 && own.size() == 1 && runtimes[0] != own[0]) {
                record("shares the C runtime of this plughost.exe", "it writes with " + runtimes[0] + "'s fwrite, this plughost.exe with " +
                                                                     own[0] + "'s; the plughost.exe of " + runtimes[0] + " checks it");
                other_runtime = true;
            }
        } else if (host) {
            record("shares the C runtime of " + host->name, "it is no Windows DLL");
        }
        if (!kind.same_target(self)) {
            std::string who;
            if (windows_dll && self.is != module_kind::format::pe) {
                who = "its behaviour checks run on Windows, or here with --wine";
            } else {
                who = "the " + std::to_string(kind.bits) + "-bit plughost of " + (windows_dll ? "Windows" : "Linux") +
                      " for " + kind.machine + " checks it";
            }
            record("can be loaded by this plughost", "it is " + kind.description() + "; " + who);
            skip(0, windows_dll && self.is != module_kind::format::pe ? "a Windows DLL's behaviour checks need Windows or --wine"
                                                                       : "a library of another target needs its own plughost");
            continue;
        }
        if (other_runtime) {
            skip(0, "a DLL of another C runtime needs the plughost.exe of that runtime");
            continue;
        }
        const auto checks = contract_checks();
        for (std::size_t k = 0; k < checks.size(); ++k) {
            const contract_check &check = checks[k];
            if (!applies_to(check, plugin.kind)) {
                continue;
            }
            const child_answer answer = check_in_child(check, plugin, timeout);
            std::string reason = answer.answered ? answer.fields[0] : answer.failure;
            if (reason.empty() && check.fails_when_printing && !answer.printed.empty()) {
                reason = "it printed " + std::to_string(answer.printed.size()) + " bytes, starting \"" +
                         escaped_text(answer.printed.substr(0, 40)) + "\"";
            }
            record(check.title, reason);
            if (std::string(check.id) == "load") {
                if (!reason.empty()) {
                    skip(k + 1, "a library that does not load");
                    break;
                }
                if (!plugin.kind) {
                    const child_answer asked = kind_in_child(plugin, timeout);
                    plugin.kind = asked.answered ? kind_of_word(asked.fields[0]) : std::nullopt;
                    if (!plugin.kind) {
                        record("answers the size query of its kind", "it answers neither CMD_ENTRY_SIZE nor CMD_PICTURE_SIZE");
                    }
                }
            }
        }
    }
    int skipped = 0;
    std::string why_skipped;
    for (const auto &[why, count] : not_run) {
        skipped += count;
        why_skipped += (why_skipped.empty() ? "" : "; ") + why;
    }
    if (text) {
        std::cout << "validate: " << passed << " passed, " << failed << " failed";
        if (skipped > 0) {
            std::cout << ", " << skipped << " not run (" << why_skipped << ")";
        }
        std::cout << "\n";
    } else {
        std::cout << json_report(reports);
    }
    return failed == 0 && skipped == 0 ? 0 : exit_failure;
}
