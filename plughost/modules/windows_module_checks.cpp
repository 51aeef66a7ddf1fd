// SPDX-License-Identifier: MIT
#include "modules/windows_module_checks.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>

#include "modules/windows_runtime.h"

namespace {

std::string joined(const std::vector<std::string> &items) {
    std::string text;
    for (const std::string &item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text.empty() ? "nothing" : text;
}

finding windows_dll_kind(const pe_image &image) {
    const bool known_machine = (image.machine == 0x14C && image.bits == 32) || (image.machine == 0x8664 && image.bits == 64);
    std::string reason;
    if (!image.dll) {
        reason = "it is a program, not a DLL";
    } else if (!known_machine) {
        reason = "it is a " + std::to_string(image.bits) + "-bit module for " + machine_name(image.machine) +
                 ", not for i386 or x86-64";
    }
    return {"is a " + std::to_string(image.bits) + "-bit Windows DLL for " + machine_name(image.machine), reason};
}

finding one_export(const pe_image &image) {
    const std::string title = "exports process alone, by name, at ordinal 1";
    std::vector<std::string> listed;
    for (const pe_export &each : image.exports) {
        listed.push_back((each.name.empty() ? "an unnamed function" : each.name) + " at ordinal " + std::to_string(each.ordinal) +
                         (each.forwarded ? " (forwarded)" : ""));
    }
    return {title, exports_process_alone(image) ? std::string() : "it exports " + joined(listed)};
}

finding one_runtime(const pe_image &image, std::string &runtime) {
    const std::vector<std::string> runtimes = c_runtimes_of(image);
    const std::vector<std::string> toolchain = toolchain_runtimes_of(image);
    std::vector<std::string> fwrite_from;
    for (const pe_import &import : image.imports) {
        if (c_runtime_of(import.module) &&
            std::find(import.functions.begin(), import.functions.end(), "fwrite") != import.functions.end()) {
            fwrite_from.push_back(import.module);
        }
    }
    runtime = runtimes.size() == 1 ? runtimes[0] : std::string();
    const std::string title =
        "takes fwrite from one C runtime" + (runtime.empty() ? "" : " (" + runtime + ": " + joined(fwrite_from) + ")");
    if (runtimes.size() > 1) {
        return {title, "it imports from " + std::to_string(runtimes.size()) + " C runtimes: " + joined(runtimes)};
    }
    if (!toolchain.empty()) {
        return {title, "it needs the compiler's runtime DLLs " + joined(toolchain)};
    }
    if (fwrite_from.empty()) {
        return {title, runtimes.empty() ? "it imports no C runtime: one linked into it (as Visual C++'s /MT links it) has "
                                          "streams of its own, not the host's"
                                        : "it does not import fwrite from " + runtimes[0]};
    }
    return {title, {}};
}

finding shares_host_runtime(const pe_image &plugin, const std::string &runtime, const host_program &host) {
    const std::string title = "shares the C runtime of " + host.name;
    const std::vector<std::string> host_runtimes = c_runtimes_of(host.image);
    if (host.image.bits != plugin.bits) {
        return {title, "the host is a " + std::to_string(host.image.bits) + "-bit program and cannot load a " +
                           std::to_string(plugin.bits) + "-bit DLL"};
    }
    if (host_runtimes.empty()) {
        return {title, "the host imports no C runtime DLL (its runtime is linked statically): no plug-in can share its streams"};
    }
    if (host_runtimes.size() > 1) {
        return {title, "the host imports " + std::to_string(host_runtimes.size()) + " C runtimes (" + joined(host_runtimes) +
                           "): which one opens its streams cannot be told from its file"};
    }
    if (runtime.empty()) {
        return {title, "the plug-in has no one C runtime to compare with the host's " + host_runtimes[0]};
    }
    if (runtime != host_runtimes[0]) {
        return {title,
                "the plug-in writes with the fwrite of " + runtime + ", but the host's streams are " + host_runtimes[0] + "'s"};
    }
    return {title, {}};
}

// Visual C++ 2005 and 2008 installed their runtimes as side-by-side assemblies, not in the system
// folder: Windows finds msvcr80.dll or msvcr90.dll for a module only through a manifest that
// names the assembly (resource 24; ID 1 in a program, 2 in a DLL), or in an activation context
// that has it.
struct side_by_side {
    const char *runtime;
    const char *assembly;
};
const side_by_side assemblies[] = {{"msvcr80", "Microsoft.VC80.CRT"}, {"msvcr90", "Microsoft.VC90.CRT"}};

bool same_letters(std::string_view text, std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](unsigned char a, unsigned char b) {
               return std::tolower(a) == std::tolower(b);
           });
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attributes of an element, name = 'value' or "value", up to the first that is not so written.
// A scan in one pass: a manifest of 64 KiB from a file is read in as many steps, never deeper.
std::vector<std::pair<std::string_view, std::string_view>> attributes_of(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> found;
    std::size_t at = 0;
    const auto skip_space = [&] {
        while (at < text.size() && space(text[at])) {
            ++at;
        }
    };
    for (;;) {
        skip_space();
        const std::size_t name_start = at;
        while (at < text.size() && !space(text[at]) && text[at] != '=' && text[at] != '/') {
            ++at;
        }
        const std::string_view name = text.substr(name_start, at - name_start);
        skip_space();
        if (name.empty() || at >= text.size() || text[at] != '=') {
            return found;
        }
        ++at;
        skip_space();
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
            return found;
        }
        const std::size_t value_end = text.find(text[at], at + 1);
        if (value_end == std::string_view::npos) {
            return found;
        }
        found.emplace_back(name, text.substr(at + 1, value_end - at - 1));
        at = value_end + 1;
    }
}

// The assemblies that a manifest depends on: name and processor architecture of each
// assemblyIdentity element that has a name (element and attribute names in any case).
std::vector<std::pair<std::string, std::string>> dependencies_of(std::string_view manifest) {
    constexpr std::string_view element = "assemblyIdentity";
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t open = manifest.find('<'); open != std::string_view::npos; open = manifest.find('<', open + 1)) {
        std::size_t at = open + 1;
        while (at < manifest.size() && space(manifest[at])) {
            ++at;
        }
        const std::size_t after = at + element.size();
        if (!same_letters(manifest.substr(at, element.size()), element) ||
            (after < manifest.size() && (std::isalnum(static_cast<unsigned char>(manifest[after])) || manifest[after] == '_'))) {
            continue;
        }
        const std::size_t close = manifest.find('>', after);
        if (close == std::string_view::npos) {
            break;
        }
        std::optional<std::string_view> name;
        std::string_view architecture;
        for (const auto &[attribute, value] : attributes_of(manifest.substr(after, close - after))) {
            if (same_letters(attribute, "name") && !name) {
                name = value;
            } else if (same_letters(attribute, "processorArchitecture") && architecture.empty()) {
                architecture = value;
            }
        }
        if (name) {
            found.emplace_back(*name, architecture);
        }
        open = close;
    }
    return found;
}

// Whether the module that imports `runtime` names its assembly, for its own architecture, in
// manifest `id`; nothing where the runtime is no side-by-side one.
std::optional<finding> names_runtime_assembly(const pe_image &image, const std::string &runtime, std::uint32_t id,
                                              const std::string &who) {
    const auto known = std::find_if(std::begin(assemblies), std::end(assemblies),
                                    [&runtime](const side_by_side &each) { return runtime == each.runtime; });
    if (known == std::end(assemblies)) {
        return std::nullopt;
    }
    const std::string architecture = image.bits == 32 ? "x86" : "amd64";
    const std::string title = who + "names " + known->assembly + " (" + architecture + ") in its manifest";
    const auto manifest =
        std::find_if(image.manifests.begin(), image.manifests.end(), [id](const pe_manifest &each) { return each.id == id; });
    const std::string without = "; it loads " + runtime + ".dll only where the activation context has " + known->assembly;
    if (manifest == image.manifests.end()) {
        return finding{title, "it has no manifest (resource 24, ID " + std::to_string(id) + ")" + without};
    }
    std::vector<std::string> named;
    for (const auto &[name, built_for] : dependencies_of(manifest->text)) {
        if (name == known->assembly && built_for == architecture) {
            return finding{title, {}};
        }
        named.push_back(name + (built_for.empty() ? "" : " (" + built_for + ")"));
    }
    return finding{title, "its manifest names " + joined(named) + without};
}

}  // namespace

std::vector<finding> check_windows_module(const std::vector<unsigned char> &bytes, const std::optional<host_program> &host) {
    std::string failure;
    const std::optional<pe_image> image = read_pe_image(bytes, failure);
    if (!image) {
        return {{"is a Windows DLL", failure}};
    }
    std::string runtime;
    std::vector<finding> findings{windows_dll_kind(*image), one_export(*image), one_runtime(*image, runtime)};
    if (auto manifest = names_runtime_assembly(*image, runtime, 2, "")) {
        findings.push_back(*manifest);
    }
    if (host) {
        findings.push_back(shares_host_runtime(*image, runtime, *host));
        const std::vector<std::string> host_runtimes = c_runtimes_of(host->image);
        if (host_runtimes.size() == 1) {
            if (auto manifest = names_runtime_assembly(host->image, host_runtimes[0], 1, host->name + " ")) {
                findings.push_back(*manifest);
            }
        }
    }
    return findings;
}

bool exports_process_alone(const pe_image &image) {
    return image.exports.size() == 1 && image.exports[0].name == "process" && image.exports[0].ordinal == 1 &&
           !image.exports[0].forwarded;
}

std::vector<std::string> toolchain_runtimes_of(const pe_image &image) {
    std::vector<std::string> toolchain;
    for (const pe_import &import : image.imports) {
        if (is_toolchain_runtime(import.module)) {
            toolchain.push_back(import.module);
        }
    }
    return toolchain;
}
