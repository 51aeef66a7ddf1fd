// SPDX-License-Identifier: MIT
// Any bytes as an ELF shared library, of either width and byte order: the reader refuses or
// reads them, saying why it refuses, and never reads outside them (AddressSanitizer watches the
// copy, which has no byte to spare).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modules/elf_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<unsigned char> file(data, data + size);
    std::string failure;
    if (const auto image = read_elf_image(file, failure)) {
        if (image->bits != 32 && image->bits != 64) {
            std::abort();
        }
    } else if (failure.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
