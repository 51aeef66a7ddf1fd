#include "modules/windows_runtime.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::optional<std::string> c_runtime_of(const std::string &module) {
    const std::string name = lower(module);
    // The Universal CRT is ucrtbase.dll, reached directly or through its api-ms-win-crt sets.
    static const std::regex universal("(ucrtbased?|api-ms-win-crt-[a-z0-9-]+)\\.dll");
    static const std::regex visual_cpp("(msvcrt|msvcr[0-9]+d?|msvcrt[0-9]+|crtdll)\\.dll");
    if (std::regex_match(name, universal)) {
        return name.rfind("ucrtbased", 0) == 0 ? "ucrtbased" : "ucrt";
    }
    if (std::regex_match(name, visual_cpp)) {
        return name.substr(0, name.size() - 4);
    }
    return std::nullopt;
}

bool is_toolchain_runtime(const std::string &module) {
    static const std::regex toolchain("(libgcc_s_[a-z0-9_-]+|libstdc\\+\\+-[0-9]+|libwinpthread-[0-9]+)\\.dll");
    return std::regex_match(lower(module), toolchain);
}

std::vector<std::string> c_runtimes_of(const pe_image &image) {
    std::vector<std::string> runtimes;
    for (const pe_import &import : image.imports) {
        const auto runtime = c_runtime_of(import.module);
        if (runtime && std::find(runtimes.begin(), runtimes.end(), *runtime) == runtimes.end()) {
            runtimes.push_back(*runtime);
        }
    }
    return runtimes;
}
