// Checks plug-in libraries against the contract. Each check runs in a child process of its own
// (this program again, for one check), so a plug-in that crashes or hangs fails that check and
// the validator goes on.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "system/child_process.h"
#include "commands/commands.h"
#include "validation/contract_checks.h"
#include "cli/failure.h"
#include "system/files.h"
#include "system/open_file.h"
#include "plugins/plugin_catalog.h"
#include "plugin_client.h"
#include "modules/windows_module_checks.h"
#include "validation/wine_validation.h"

namespace {

struct finding {
    std::string title;
    std::string reason;  // empty when it passed
};

struct library_report {
    std::string path;
    std::string name;
    std::vector<finding> findings;
    std::vector<std::string> notes;
};

// A name without a folder is a file in this folder, never one found through the library search path.
std::string as_path(const std::string &word) {
    return word.find_first_of("/\\") == std::string::npos ? "./" + word : word;
}

std::string json_text(const std::string &text) {
    std::string quoted = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string kind_name(std::optional<plugin_kind> kind) { return kind ? kind_word(*kind) : "none"; }

// In the child: one check of one library; prints why it failed and ends 1, or ends 0.
int run_one_check(const std::string &id, const subject &plugin) {
    become_isolated_child();
    std::string reason;
    try {
        if (id == "kind") {
            // The kind by the size query the library answers, for a name without a kind prefix.
            plugin_library library(plugin.path);
            const process_function process = library.entry();
            if (process != nullptr && query_entry_size(process)) {
                std::cout << kind_word(plugin_kind::palette);
            } else if (process != nullptr && query_picture_size(process, {1, 0, 1, 1})) {
                std::cout << kind_word(plugin_kind::picture);
            }
            return 0;
        }
        const contract_check *check = find_check(id);
        if (check == nullptr) {
            fail_usage("validate: no check " + id);
        }
        if (std::string(check->id) == "load") {
            reason = check->run(plugin, nullptr);
        } else {
            plugin_library library(plugin.path);
            reason = library.entry() != nullptr ? check->run(plugin, library.entry()) : library.failure();
        }
    } catch (const failure &error) {
        reason = error.message;
    } catch (const std::exception &error) {
        reason = error.what();
    }
    std::cout << reason << std::flush;
    return reason.empty() ? 0 : 1;
}

std::vector<std::string> child_words(const std::string &id, const subject &plugin) {
    return {"validate", "--check", id, "--kind", kind_name(plugin.kind), plugin.path};
}

std::string checked_in_child(const std::string &id, const subject &plugin, double timeout) {
    const child_outcome outcome = run_self(child_words(id, plugin), timeout);
    if (outcome.how != child_outcome::ending::exited) {
        return outcome.why;
    }
    if (outcome.code != 0 && outcome.output.empty()) {
        return "the check's process ended with status " + std::to_string(outcome.code);
    }
    return outcome.code == 0 ? std::string() : outcome.output;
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
    const arguments args("validate", words, {"--host", "--timeout", "--format", "--check", "--kind", "--windows-plughost"},
                         {"--only-failed", "--wine"});
    if (args.help()) {
        std::cout << help_text();
        return 0;
    }
    if (const auto id = args.value("--check")) {
        args.expect_positional(1, "one LIBRARY with --check");
        const std::string path = args.positional()[0];
        const std::string name = utf8_name(utf8_path(path).stem());
        return run_one_check(*id, {path, name, kind_of_word(args.value("--kind").value_or("")), find_known_plugin(name)});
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
    if (under_wine && !text) {
        fail_usage("validate: --wine reports as text only");
    }
    std::vector<std::string> wine_options;
    if (only_failed) {
        wine_options.push_back("--only-failed");
    }
    wine_options.insert(wine_options.end(), {"--timeout", std::to_string(static_cast<int>(timeout))});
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
            const wine_validation wine = validate_under_wine(report.path, args.value("--windows-plughost"), wine_options, timeout);
            for (const std::string &line : wine.lines) {
                std::cout << line << std::endl;
            }
            passed += wine.passed;
            failed += wine.failed;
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
            note(looks_like_pe(file) ? "the behaviour checks of a Windows DLL run on Windows or under Wine"
                                     : "it is no library of this platform; its behaviour checks cannot run here");
            continue;
        }
        for (const contract_check &check : contract_checks()) {
            if (!applies_to(check, plugin.kind)) {
                continue;
            }
            const std::string reason = checked_in_child(check.id, plugin, timeout);
            record(check.title, reason);
            if (std::string(check.id) == "load") {
                if (!reason.empty()) {
                    break;
                }
                if (!plugin.kind) {
                    const child_outcome asked = run_self(child_words("kind", plugin), timeout);
                    plugin.kind = asked.how == child_outcome::ending::exited ? kind_of_word(asked.output) : std::nullopt;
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
        std::cout << "[";
        for (std::size_t r = 0; r < reports.size(); ++r) {
            const library_report &report = reports[r];
            std::cout << (r == 0 ? "\n" : ",\n") << "  {\"library\": " << json_text(report.path)
                      << ", \"name\": " << json_text(report.name) << ", \"checks\": [";
            for (std::size_t f = 0; f < report.findings.size(); ++f) {
                const finding &each = report.findings[f];
                std::cout << (f == 0 ? "\n" : ",\n") << "    {\"name\": " << json_text(each.title)
                          << ", \"result\": " << (each.reason.empty() ? "\"pass\"" : "\"fail\"")
                          << ", \"reason\": " << json_text(each.reason) << "}";
            }
            std::cout << "\n  ], \"notes\": [";
            for (std::size_t n = 0; n < report.notes.size(); ++n) {
                std::cout << (n == 0 ? "" : ", ") << json_text(report.notes[n]);
            }
            std::cout << "]}";
        }
        std::cout << "\n]\n";
    }
    return failed == 0 ? 0 : exit_failure;
}
