// SPDX-License-Identifier: MIT
// Any bytes as a Windows plug-in and as its host: the reader refuses or reads them, and never
// reads outside them (AddressSanitizer watches the copy, which has no byte to spare).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modules/windows_module_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<unsigned char> file(data, data + size);
    std::string failure;
    std::optional<host_program> host;
    if (auto image = read_pe_image(file, failure)) {
        if (image->exports.size() > 65536 || (image->bits != 32 && image->bits != 64)) {
            std::abort();
        }
        host = host_program{"host.exe", std::move(*image)};
    } else if (failure.empty()) {
        std::abort();  // a refusal always says why
    }
    const std::vector<finding> findings = check_windows_module(file, host);
    if (findings.empty()) {
        std::abort();
    }
    return 0;
}
