// SPDX-License-Identifier: MIT
#include "validation/wine_validation.h"

#include <iostream>
#include <system_error>

#include "base/failure.h"
#include "modules/module_kind.h"
#include "modules/pe_image.h"
#include "modules/windows_runtime.h"
#include "system/child_process.h"
#include "system/console.h"
#include "system/input_file.h"
#include "system/open_file.h"

namespace {

struct runtime_kind {
    unsigned bits = 0;
    std::string runtime;  // empty where it has none, or more than one
};

runtime_kind kind_of(const std::string &path, const std::string &what) {
    std::string failure;
    const std::optional<pe_image> image =
        read_pe_image(read_whole_input(path, module_read_limit, module_read_limit_text, "modules"), failure);
    if (!image) {
        fail("validate --wine: " + what + " " + path + " cannot be read: " + failure);
    }
    const std::vector<std::string> runtimes = c_runtimes_of(*image);
    return {image->bits, runtimes.size() == 1 ? runtimes[0] : std::string()};
}

std::string described(const runtime_kind &kind) {
    return std::to_string(kind.bits) + "-bit " + (kind.runtime.empty() ? "with no one C runtime" : kind.runtime);
}

}  // namespace

library_report validate_under_wine(const std::string &dll, const std::optional<std::string> &windows_plughost,
                                   const std::vector<std::string> &options, double timeout_seconds, bool verbose) {
    const runtime_kind plugin = kind_of(dll, "the DLL");
    std::string program = windows_plughost.value_or("");
    if (program.empty()) {
        const std::filesystem::path folder = utf8_path(dll).parent_path();
        const std::string above = folder.empty()                 ? std::string("..")
                                  : folder.parent_path().empty() ? std::string(".")
                                                                 : utf8_name(folder.parent_path());
        program = above + "/bin/plughost.exe";
        if (!std::filesystem::exists(utf8_path(program))) {
            fail("validate --wine: no plughost.exe beside " + dll + " (looked for " + program +
                 "); name one with --windows-plughost");
        }
    }
    const runtime_kind host = kind_of(program, "the Windows plughost");
    // A DLL that writes with no C runtime's fwrite shares no stream: any plughost of its bitness will do.
    if (host.bits != plugin.bits || (!plugin.runtime.empty() && host.runtime != plugin.runtime)) {
        fail("validate --wine: " + program + " is " + described(host) + ", " + dll + " is " + described(plugin) +
             "; name a plughost.exe of the DLL's kind with --windows-plughost");
    }
    // Wine's own prefix, where the user has set none, is a private one of ours, made on first use,
    // one for each width: the DLLs of one run may be of both.
    static const bool private_prefix = environment_variable("WINEPREFIX").empty();
    if (private_prefix) {
        const std::string cache = user_cache_folder();
        if (cache.empty()) {
            fail("validate --wine: no WINEPREFIX and no cache folder (HOME) to keep a Wine prefix of its own in");
        }
        const std::string arch = plugin.bits == 32 ? "win32" : "win64";
        const std::string prefix = cache + "/palette-picture-plugins/wine-" + arch;
        std::error_code ignored;
        std::filesystem::create_directories(utf8_path(cache + "/palette-picture-plugins"), ignored);
        set_environment_variable("WINEPREFIX", prefix);
        set_environment_variable("WINEARCH", arch);
    }
    if (environment_variable("WINEDEBUG").empty()) {
        set_environment_variable("WINEDEBUG", "-all");
    }
    std::vector<std::string> words = {program, "validate", "--format", "json"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(dll);
    // Wine's start takes a few seconds; the checks each have their own limit.
    // Wine's start, the first one in a new prefix above all, takes a while; the checks each have their own limit.
    const child_outcome outcome = run_program("wine", words, 120 + 20 * timeout_seconds);
    if (outcome.how == child_outcome::ending::not_started) {
        fail("validate --wine: no wine on this machine (Debian: wine): " + outcome.why);
    }
    if (verbose) {
        std::cerr << outcome.errors;
    }
    const auto reports = reports_of_json(outcome.output);
    if (outcome.how == child_outcome::ending::exited && reports && reports->size() == 1) {
        return reports->front();
    }
    library_report failed{dll, utf8_name(utf8_path(dll).stem()), {}, {}};
    std::string why = outcome.how != child_outcome::ending::exited ? outcome.why : "it gave no report";
    const std::size_t last_line = outcome.errors.find_last_not_of("\r\n");
    if (last_line != std::string::npos) {
        const std::size_t start = outcome.errors.find_last_of('\n', last_line);
        why += " (its last message: " +
               outcome.errors.substr(start == std::string::npos ? 0 : start + 1,
                                     last_line + 1 - (start == std::string::npos ? 0 : start + 1)) +
               ")";
    }
    failed.findings.push_back({"validated under Wine by " + program, why});
    return failed;
}
