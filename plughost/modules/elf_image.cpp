// SPDX-License-Identifier: MIT
#include "modules/elf_image.h"

#include <cstdint>

namespace {

// The fields that are read, at their offsets in the 32- and 64-bit layouts.
struct elf_layout {
    std::size_t segment_table, segment_size, segment_count;  // in the file header
    std::size_t section_table, section_size, section_count;
    std::size_t type, link, offset, size;                               // in a section header
    std::size_t symbol_size, symbol_name, symbol_info, symbol_section;  // in a symbol
    std::size_t address_width;
};
constexpr elf_layout layout32{28, 42, 44, 32, 46, 48, 4, 24, 16, 20, 16, 0, 12, 14, 4};
constexpr elf_layout layout64{32, 54, 56, 40, 58, 60, 4, 40, 24, 32, 24, 0, 4, 6, 8};

constexpr std::uint32_t dynamic_symbols = 11;        // SHT_DYNSYM
constexpr std::uint32_t thread_storage_segment = 7;  // PT_TLS
constexpr unsigned global_binding = 1, weak_binding = 2;
// A plug-in exports one symbol; these bound what a hostile file can make the reader keep.
constexpr std::uint64_t symbol_limit = 65536;
constexpr std::size_t name_limit = 4096;

class elf_bytes {
public:
    elf_bytes(const std::vector<unsigned char> &bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

    // The unsigned number of `width` bytes at `at`, or nothing where the file ends before it.
    std::optional<std::uint64_t> number(std::uint64_t at, std::size_t width) const {
        if (at > bytes_.size() || bytes_.size() - at < width) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const unsigned char byte = bytes_[at + (big_endian_ ? k : width - 1 - k)];
            value = value << 8 | byte;
        }
        return value;
    }
    // The zero-ended name at `at`, or nothing where it does not end within the file.
    std::optional<std::string> name(std::uint64_t at) const {
        std::string text;
        for (; at < bytes_.size() && text.size() <= name_limit; ++at) {
            if (bytes_[at] == 0) {
                return text;
            }
            text += static_cast<char>(bytes_[at]);
        }
        return std::nullopt;
    }

private:
    const std::vector<unsigned char> &bytes_;
    bool big_endian_;
};

struct dynamic_symbols_of {
    std::vector<std::string> defined, undefined;
};

std::optional<bool> has_thread_storage(const elf_bytes &file, const elf_layout &at) {
    const auto table = file.number(at.segment_table, at.address_width);
    const auto entry_size = file.number(at.segment_size, 2);
    const auto count = file.number(at.segment_count, 2);
    if (!table || !entry_size || !count) {
        return std::nullopt;
    }
    for (std::uint64_t index = 0; index < *count; ++index) {
        const auto type = file.number(*table + index * *entry_size, 4);
        if (!type) {
            return std::nullopt;
        }
        if (*type == thread_storage_segment) {
            return true;
        }
    }
    return false;
}

std::optional<dynamic_symbols_of> dynamic_symbols_in(const elf_bytes &file, const elf_layout &at, std::string &failure) {
    const auto table = file.number(at.section_table, at.address_width);
    const auto entry_size = file.number(at.section_size, 2);
    const auto count = file.number(at.section_count, 2);
    if (!table || !entry_size || !count) {
        failure = "its ELF header is cut short";
        return std::nullopt;
    }
    const auto section_field = [&](std::uint64_t index, std::size_t field, std::size_t width) {
        return index < *count ? file.number(*table + index * *entry_size + field, width) : std::nullopt;
    };
    dynamic_symbols_of names;
    for (std::uint64_t index = 0; index < *count; ++index) {
        const auto type = section_field(index, at.type, 4);
        if (!type) {
            failure = "its section table is cut short";
            return std::nullopt;
        }
        if (*type != dynamic_symbols) {
            continue;
        }
        const auto link = section_field(index, at.link, 4);
        const auto offset = section_field(index, at.offset, at.address_width);
        const auto size = section_field(index, at.size, at.address_width);
        const auto strings = link ? section_field(*link, at.offset, at.address_width) : std::nullopt;
        if (!offset || !size || !strings) {
            failure = "its dynamic symbol table or its names are missing";
            return std::nullopt;
        }
        if (*size / at.symbol_size > symbol_limit) {
            failure = "its dynamic symbol table claims " + std::to_string(*size / at.symbol_size) + " symbols, more than " +
                      std::to_string(symbol_limit);
            return std::nullopt;
        }
        for (std::uint64_t symbol = *offset; symbol - *offset + at.symbol_size <= *size; symbol += at.symbol_size) {
            const auto name = file.number(symbol + at.symbol_name, 4);
            const auto info = file.number(symbol + at.symbol_info, 1);
            const auto section = file.number(symbol + at.symbol_section, 2);
            if (!name || !info || !section) {
                failure = "its dynamic symbol table is cut short";
                return std::nullopt;
            }
            const unsigned binding = static_cast<unsigned>(*info >> 4);
            if ((binding != global_binding && binding != weak_binding) || (*section == 0 && *name == 0)) {
                continue;
            }
            const auto text = file.name(*strings + *name);
            if (!text) {
                failure = "a symbol name lies outside the file or is longer than " + std::to_string(name_limit) + " bytes";
                return std::nullopt;
            }
            (*section == 0 ? names.undefined : names.defined).push_back(*text);
        }
        return names;  // a library has one table of dynamic symbols
    }
    return names;
}

}  // namespace

std::optional<elf_image> read_elf_image(const std::vector<unsigned char> &bytes, std::string &failure) {
    if (bytes.size() < 16 || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' || bytes[3] != 'F') {
        failure = "it is no ELF file";
        return std::nullopt;
    }
    const unsigned char width = bytes[4], order = bytes[5];
    if ((width != 1 && width != 2) || (order != 1 && order != 2)) {
        failure = "its ELF class or byte order is unknown";
        return std::nullopt;
    }
    elf_image image{width == 1 ? 32u : 64u, order == 2, {}, {}, false};
    const elf_bytes file(bytes, image.big_endian);
    const elf_layout &layout = width == 1 ? layout32 : layout64;
    const auto symbols = dynamic_symbols_in(file, layout, failure);
    const auto thread_storage = has_thread_storage(file, layout);
    if (!symbols) {
        return std::nullopt;
    }
    if (!thread_storage) {
        failure = "its segment table is cut short";
        return std::nullopt;
    }
    image.exports = symbols->defined;
    image.imports = symbols->undefined;
    image.thread_storage = *thread_storage;
    return image;
}
