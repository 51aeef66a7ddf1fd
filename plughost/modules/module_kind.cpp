// SPDX-License-Identifier: MIT
#include "modules/module_kind.h"

#include <algorithm>
#include <cstdint>

#include "base/message_text.h"
#include "modules/pe_image.h"

namespace {

unsigned little_endian(const std::vector<unsigned char> &bytes, std::size_t at, std::size_t width) {
    unsigned value = 0;
    for (std::size_t k = width; k-- > 0;) {
        value = value << 8 | bytes[at + k];
    }
    return value;
}

unsigned big_endian(const std::vector<unsigned char> &bytes, std::size_t at, std::size_t width) {
    unsigned value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        value = value << 8 | bytes[at + k];
    }
    return value;
}

std::string elf_machine(unsigned machine, unsigned bits) {
    switch (machine) {
    case 3:
        return "i386";
    case 62:
        return "x86-64";
    case 40:
        return "ARM";
    case 183:
        return "AArch64";
    case 8:
        return "MIPS";
    case 21:
        return "PowerPC64";
    case 22:
        return bits == 64 ? "s390x" : "s390";
    default:
        return "machine " + std::to_string(machine);
    }
}

}  // namespace

std::string module_kind::description() const {
    switch (is) {
    case format::elf:
        return "a " + std::to_string(bits) + "-bit " + (big_endian ? "big-endian " : "") + "ELF " +
               (shared_library ? "shared library" : "file that is no shared library") + " for " + machine;
    case format::pe:
        return "a " + std::to_string(bits) + "-bit Windows " + (shared_library ? "DLL" : "program") + " for " + machine;
    case format::none:
        break;
    }
    return first_bytes.empty() ? "an empty file" : "no program file (it starts with " + first_bytes + ")";
}

module_kind module_kind_of(const std::vector<unsigned char> &head) {
    module_kind kind;
    // ELF of either byte order (byte 5: 1 little-endian, 2 big-endian), its fields in that order.
    if (head.size() >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' &&
        (head[4] == 1 || head[4] == 2) && (head[5] == 1 || head[5] == 2)) {
        const auto field = head[5] == 1 ? little_endian : big_endian;
        kind.is = module_kind::format::elf;
        kind.bits = head[4] == 1 ? 32 : 64;
        kind.big_endian = head[5] == 2;
        kind.shared_library = field(head, 16, 2) == 3;  // ET_DYN
        kind.machine = elf_machine(field(head, 18, 2), kind.bits);
        return kind;
    }
    if (head.size() >= 0x40 && head[0] == 'M' && head[1] == 'Z') {
        const std::size_t header = little_endian(head, 0x3C, 4);
        if (header <= head.size() - 26 && head[header] == 'P' && head[header + 1] == 'E' && head[header + 2] == 0 &&
            head[header + 3] == 0) {
            const unsigned machine = little_endian(head, header + 4, 2);
            const unsigned characteristics = little_endian(head, header + 22, 2);
            kind.is = module_kind::format::pe;
            kind.machine = machine_name(static_cast<std::uint16_t>(machine));
            kind.bits = little_endian(head, header + 24, 2) == 0x10B ? 32 : 64;  // the optional header's magic
            kind.shared_library = (characteristics & 0x2000) != 0;               // IMAGE_FILE_DLL
            return kind;
        }
    }
    if (!head.empty()) {
        kind.first_bytes = hex_bytes({head.data(), std::min<std::size_t>(head.size(), 4)});
    }
    return kind;
}
