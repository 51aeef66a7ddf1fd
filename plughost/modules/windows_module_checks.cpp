#include "modules/windows_module_checks.h"

#include <algorithm>
#include <iterator>
#include <regex>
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
    if (image.exports.size() != 1 || image.exports[0].name != "process" || image.exports[0].ordinal != 1 ||
        image.exports[0].forwarded) {
        return {title, "it exports " + joined(listed)};
    }
    return {title, {}};
}

finding one_runtime(const pe_image &image, std::string &runtime) {
    const std::vector<std::string> runtimes = c_runtimes_of(image);
    std::vector<std::string> toolchain;
    std::vector<std::string> fwrite_from;
    for (const pe_import &import : image.imports) {
        if (is_toolchain_runtime(import.module)) {
            toolchain.push_back(import.module);
        }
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
        return {title, runtimes.empty() ? "it imports no C runtime" : "it does not import fwrite from " + runtimes[0]};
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

// The assemblies that a manifest depends on: name and processor architecture of each.
std::vector<std::pair<std::string, std::string>> dependencies_of(const std::string &manifest) {
    static const std::regex identity(R"(<\s*assemblyIdentity\b([^>]*)>)", std::regex::icase);
    static const std::regex name(R"(\bname\s*=\s*["']([^"']*)["'])", std::regex::icase);
    static const std::regex architecture(R"(\bprocessorArchitecture\s*=\s*["']([^"']*)["'])", std::regex::icase);
    std::vector<std::pair<std::string, std::string>> found;
    for (auto each = std::sregex_iterator(manifest.begin(), manifest.end(), identity); each != std::sregex_iterator(); ++each) {
        const std::string attributes = (*each)[1];
        std::smatch named, built_for;
        if (std::regex_search(attributes, named, name)) {
            found.emplace_back(named[1], std::regex_search(attributes, built_for, architecture) ? std::string(built_for[1]) : "");
        }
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
