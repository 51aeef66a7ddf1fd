#include "validation/wine_validation.h"

#include <cstdio>

#include "system/child_process.h"
#include "cli/failure.h"
#include "system/files.h"
#include "system/open_file.h"
#include "modules/pe_image.h"
#include "modules/windows_runtime.h"

namespace {

struct module_kind {
    unsigned bits = 0;
    std::string runtime;  // empty where it has none, or more than one
};

module_kind kind_of(const std::string &path, const std::string &what) {
    std::string failure;
    const std::optional<pe_image> image = read_pe_image(read_input(path), failure);
    if (!image) {
        fail("validate --wine: " + what + " " + path + " cannot be read: " + failure);
    }
    const std::vector<std::string> runtimes = c_runtimes_of(*image);
    return {image->bits, runtimes.size() == 1 ? runtimes[0] : std::string()};
}

std::string described(const module_kind &kind) {
    return std::to_string(kind.bits) + "-bit " + (kind.runtime.empty() ? "with no one C runtime" : kind.runtime);
}

}  // namespace

wine_validation validate_under_wine(const std::string &dll, const std::optional<std::string> &windows_plughost,
                                    const std::vector<std::string> &options, double timeout_seconds) {
    const module_kind plugin = kind_of(dll, "the DLL");
    std::string program = windows_plughost.value_or("");
    if (program.empty()) {
        const std::filesystem::path folder = utf8_path(dll).parent_path();
        program = (folder.empty() ? std::string("..") : utf8_name(folder.parent_path())) + "/bin/plughost.exe";
        if (!std::filesystem::exists(utf8_path(program))) {
            fail("validate --wine: no plughost.exe beside " + dll + " (looked for " + program +
                 "); name one with --windows-plughost");
        }
    }
    const module_kind host = kind_of(program, "the Windows plughost");
    // A DLL that writes with no C runtime's fwrite shares no stream: any plughost of its bitness will do.
    if (host.bits != plugin.bits || (!plugin.runtime.empty() && host.runtime != plugin.runtime)) {
        fail("validate --wine: " + program + " is " + described(host) + ", " + dll + " is " + described(plugin) +
             "; name a plughost.exe of the DLL's kind with --windows-plughost");
    }
    std::vector<std::string> words = {program, "validate"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(dll);
    // Wine's start takes a few seconds; the checks each have their own limit.
    const child_outcome outcome = run_program("wine", words, 60 + 20 * timeout_seconds);
    if (outcome.how == child_outcome::ending::not_started) {
        fail("validate --wine: no wine on this machine (Debian: wine): " + outcome.why);
    }
    wine_validation result;
    for (const std::string &line : output_lines(outcome.output)) {
        int passed = 0;
        int failed = 0;
        if (std::sscanf(line.c_str(), "validate: %d passed, %d failed", &passed, &failed) == 2) {
            result.passed += passed;
            result.failed += failed;
        } else if (!line.empty()) {
            result.lines.push_back(line);
        }
    }
    if (outcome.how != child_outcome::ending::exited) {
        result.lines.push_back("FAIL " + utf8_name(utf8_path(dll).stem()) + ": validated under Wine: " + outcome.why);
        result.failed += 1;
    }
    return result;
}
