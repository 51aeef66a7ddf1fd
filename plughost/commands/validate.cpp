// Checks plug-in libraries against the contract. Each check runs in a child process of its own
// (this program again, for one check), so a plug-in that crashes, hangs or prints fails that
// check and the validator goes on.
#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/failure.h"
#include "commands/commands.h"
#include "modules/windows_module_checks.h"
#include "plugins/plugin_catalog.h"
#include "system/input_file.h"
#include "system/open_file.h"
#include "validation/child_protocol.h"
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
        "                         [--wine [--windows-plughost PLUGHOST.exe]] LIBRARY...\n"
        "Checks each plug-in library (a path; a bare name is a file in this folder) against the\n"
        "contract, every check in a process of its own that may take SECONDS (default 5) before it\n"
        "fails as hung. Prints a PASS or FAIL line as each check finishes, then a summary; the\n"
        "status is 0 only if every check passed. --format json prints one object per library\n"
        "instead. The checks, those of the library's kind among them:\n";
    for (const contract_check &check : contract_checks()) {
        text += "  " + std::string(check.title) + "\n";
    }
    text +=
        "For this project's own plug-ins they also compare the exact texts, sizes and decoders.\n"
        "A Windows DLL is read from its file first: a 32- or 64-bit DLL, process alone exported at\n"
        "ordinal 1, fwrite from one C runtime (named in the output) and nothing from a second one\n"
        "or from the compiler's runtime DLLs; with --host, the same C runtime as that program.\n"
        "Its behaviour checks need Windows: with --wine, the Windows plughost.exe of the DLL's\n"
        "bitness and runtime (in the bin folder beside the DLL's folder, or PLUGHOST.exe) runs them\n"
        "under wine, and its lines are reported here.\n";
    return text;
}

}  // namespace

int run_validate(const std::vector<std::string> &words) {
    const arguments args("validate", words, {"--host", "--timeout", "--format", "--windows-plughost"},
                         {"--only-failed", "--wine"});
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
        auto image = read_pe_image(read_input(*host_path), failure);
        if (!image) {
            fail("validate: the host " + *host_path + " cannot be read: " + failure);
        }
        host = host_program{utf8_name(utf8_path(*host_path).filename()), std::move(*image)};
    }
    const bool text = format == "text";
    const bool only_failed = args.flag("--only-failed");
    const bool under_wine = args.flag("--wine");
    std::vector<std::string> wine_options = {"--timeout", std::to_string(static_cast<int>(timeout))};
    if (const auto host_path = args.value("--host")) {
        wine_options.insert(wine_options.end(), {"--host", *host_path});
    }
    int passed = 0;
    int failed = 0;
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
        const std::vector<unsigned char> file = read_input(report.path);
        if (under_wine && looks_like_pe(file) && !loads_as_plugin(file)) {
            const library_report wine = validate_under_wine(report.path, args.value("--windows-plughost"), wine_options, timeout);
            for (const finding &each : wine.findings) {
                record(each.title, each.reason);
            }
            for (const std::string &line : wine.notes) {
                note(line);
            }
            continue;
        }
        if (looks_like_pe(file)) {
            for (const module_finding &each : check_windows_module(file, host)) {
                record(each.title, each.reason);
            }
        } else if (host) {
            record("shares the C runtime of " + host->name, "it is no Windows DLL");
        }
        if (!loads_as_plugin(file)) {
            note(looks_like_pe(file) ? "the behaviour checks of a Windows DLL run on Windows or under Wine (--wine)"
                                     : "it is no library of this platform; its behaviour checks cannot run here");
            continue;
        }
        for (const contract_check &check : contract_checks()) {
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
    if (text) {
        std::cout << "validate: " << passed << " passed, " << failed << " failed\n";
    } else {
        std::cout << json_report(reports);
    }
    return failed == 0 ? 0 : exit_failure;
}
