// SPDX-License-Identifier: MIT
#include "modules/elf_image.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
constexpr std::uint32_t loaded_segment = 1;          // PT_LOAD
constexpr std::uint32_t dynamic_segment = 2;         // PT_DYNAMIC
constexpr std::uint32_t thread_storage_segment = 7;  // PT_TLS
constexpr unsigned global_binding = 1, weak_binding = 2;
// A plug-in exports one symbol; these bound what a hostile file can make the reader keep.
constexpr std::uint64_t symbol_limit = 65536;
constexpr std::size_t name_limit = 4096;
constexpr std::size_t dynamic_entry_limit = 4096;
constexpr std::uint64_t relocation_limit = std::uint64_t{1} << 20;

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

struct segment {
    std::uint64_t type, offset, address, file_size;
};

// The program header table: each segment's type, where it lies in the file and in memory.
std::optional<std::vector<segment>> segments_in(const elf_bytes &file, const elf_layout &at) {
    const auto table = file.number(at.segment_table, at.address_width);
    const auto entry_size = file.number(at.segment_size, 2);
    const auto count = file.number(at.segment_count, 2);
    if (!table || !entry_size || !count) {
        return std::nullopt;
    }
    // p_offset, p_vaddr and p_filesz: after p_type alone in the 32-bit layout, after p_flags too in the 64-bit one.
    const std::size_t w = at.address_width, first = w == 8 ? 8 : 4;
    std::vector<segment> segments;
    for (std::uint64_t index = 0; index < *count; ++index) {
        const std::uint64_t entry = *table + index * *entry_size;
        const auto type = file.number(entry, 4);
        const auto offset = file.number(entry + first, w);
        const auto address = file.number(entry + first + w, w);
        const auto file_size = file.number(entry + first + 3 * w, w);
        if (!type || !offset || !address || !file_size) {
            return std::nullopt;
        }
        segments.push_back({*type, *offset, *address, *file_size});
    }
    return segments;
}

// Where the loaded address `address` comes from in the file, if a loaded segment holds it.
std::optional<std::uint64_t> file_offset_of(const std::vector<segment> &segments, std::uint64_t address) {
    for (const segment &each : segments) {
        if (each.type == loaded_segment && address >= each.address && address - each.address < each.file_size) {
            return each.offset + (address - each.address);
        }
    }
    return std::nullopt;
}

// The relocation type by which the loader calls an indirect function's resolver, on each
// processor that has indirect functions (MIPS has none).
std::optional<std::uint64_t> resolver_relocation(unsigned machine) {
    switch (machine) {
    case 3:  // i386
        return 42;
    case 62:  // x86-64
        return 37;
    case 40:  // ARM
        return 160;
    case 183:  // AArch64
        return 1032;
    case 20:  // PowerPC
    case 21:  // PowerPC 64
        return 248;
    case 22:  // IBM Z
        return 61;
    default:
        return std::nullopt;
    }
}

using dynamic_entries = std::vector<std::pair<std::uint64_t, std::uint64_t>>;  // each tag and its value

// The dynamic section's entries up to its end.
std::optional<dynamic_entries> dynamic_entries_in(const elf_bytes &file, const elf_layout &at,
                                                  const std::vector<segment> &segments, std::string &failure) {
    const std::size_t w = at.address_width;
    dynamic_entries entries;
    for (const segment &each : segments) {
        if (each.type != dynamic_segment) {
            continue;
        }
        for (std::uint64_t entry = each.offset; entry - each.offset + 2 * w <= each.file_size; entry += 2 * w) {
            const auto tag = file.number(entry, w);
            const auto value = file.number(entry + w, w);
            if (!tag || !value || entries.size() == dynamic_entry_limit) {
                failure = "its dynamic section is cut short or longer than " + std::to_string(dynamic_entry_limit) + " entries";
                return std::nullopt;
            }
            if (*tag == 0) {  // DT_NULL
                break;
            }
            entries.emplace_back(*tag, *value);
        }
    }
    return entries;
}

// The value of the first entry of `tag`, or 0.
std::uint64_t tag_value(const dynamic_entries &entries, std::uint64_t tag) {
    for (const auto &[name, value] : entries) {
        if (name == tag) {
            return value;
        }
    }
    return 0;
}

struct needed_libraries {
    std::vector<std::string> names, run_paths;
};

// The names of the libraries it needs (DT_NEEDED), and the folders it has them looked for in
// first (DT_RPATH, DT_RUNPATH), as the dynamic section's string table holds them.
std::optional<needed_libraries> needed_in(const elf_bytes &file, const dynamic_entries &entries,
                                          const std::vector<segment> &segments, std::string &failure) {
    needed_libraries found;
    const auto strings = file_offset_of(segments, tag_value(entries, 5));  // DT_STRTAB
    for (const auto &[tag, value] : entries) {
        if (tag != 1 && tag != 15 && tag != 29) {  // DT_NEEDED, DT_RPATH, DT_RUNPATH
            continue;
        }
        const auto text = strings ? file.name(*strings + value) : std::nullopt;
        if (!text) {
            failure = "a library name of its dynamic section lies outside the file";
            return std::nullopt;
        }
        (tag == 1 ? found.names : found.run_paths).push_back(*text);
    }
    return found;
}

// Where the section named `wanted` lies in memory (its address and size), where the section
// headers and their names are there.
std::optional<std::pair<std::uint64_t, std::uint64_t>> section_extent(const elf_bytes &file, const elf_layout &at,
                                                                      const std::string &wanted) {
    const auto table = file.number(at.section_table, at.address_width);
    const auto entry_size = file.number(at.section_size, 2);
    const auto count = file.number(at.section_count, 2);
    const auto names = file.number(at.section_count + 2, 2);  // e_shstrndx
    if (!table || !entry_size || !count || !names || *names >= *count) {
        return std::nullopt;
    }
    const std::size_t address_field = at.address_width == 8 ? 16 : 12;  // sh_addr
    const auto name_table = file.number(*table + *names * *entry_size + at.offset, at.address_width);
    for (std::uint64_t index = 0; name_table && index < *count; ++index) {
        const std::uint64_t header = *table + index * *entry_size;
        const auto name = file.number(header, 4);
        const auto text = name ? file.name(*name_table + *name) : std::nullopt;
        if (text && *text == wanted) {
            const auto address = file.number(header + address_field, at.address_width);
            const auto size = file.number(header + at.size, at.address_width);
            return address && size ? std::optional(std::pair{*address, *size}) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether the loader's function at load or unload (DT_INIT 12, DT_FINI 13) is one of the
// library's own: not in the .init or .fini section, where the start-up code's is (at its start,
// or on 64-bit POWER after the section's first words).
void own_load_functions(const elf_bytes &file, const elf_layout &at, const dynamic_entries &entries, load_time_code &code) {
    const auto own = [&](std::uint64_t tag, const char *section) {
        const std::uint64_t function = tag_value(entries, tag);
        if (function == 0 || file.number(at.section_table, at.address_width).value_or(0) == 0) {
            return false;
        }
        const auto extent = section_extent(file, at, section);
        return !extent || function < extent->first || function - extent->first >= extent->second;
    };
    code.own_init = own(12, ".init");
    code.own_fini = own(13, ".fini");
}

// What the dynamic section names for the loader to run: the arrays' sizes, and any relocation
// that calls an indirect function's resolver.
std::optional<load_time_code> load_time_code_in(const elf_bytes &file, const elf_layout &at, unsigned machine,
                                                const std::vector<segment> &segments, const dynamic_entries &entries,
                                                std::string &failure) {
    load_time_code code;
    const std::size_t w = at.address_width;
    const auto tag = [&entries](std::uint64_t name) { return tag_value(entries, name); };
    code.init_entries = tag(27) / w;     // DT_INIT_ARRAYSZ
    code.fini_entries = tag(28) / w;     // DT_FINI_ARRAYSZ
    code.preinit_entries = tag(33) / w;  // DT_PREINIT_ARRAYSZ
    own_load_functions(file, at, entries, code);
    const auto resolver_type = resolver_relocation(machine);
    if (!resolver_type) {
        return code;
    }
    // DT_RELA with DT_RELASZ and DT_RELAENT, DT_REL with DT_RELSZ and DT_RELENT, and DT_JMPREL
    // with DT_PLTRELSZ, of the kind that DT_PLTREL names.
    const bool plt_with_addends = tag(20) == 7;
    const struct {
        std::uint64_t table, size, entry_size;
    } tables[] = {{tag(7), tag(8), tag(9) != 0 ? tag(9) : 3 * w},
                  {tag(17), tag(18), tag(19) != 0 ? tag(19) : 2 * w},
                  {tag(23), tag(2), plt_with_addends ? 3 * w : 2 * w}};
    for (const auto &table : tables) {
        if (table.size == 0) {
            continue;
        }
        const auto start = file_offset_of(segments, table.table);
        if (!start || table.entry_size < 2 * w || table.size / table.entry_size > relocation_limit) {
            failure = "its relocations lie outside the file or are more than " + std::to_string(relocation_limit);
            return std::nullopt;
        }
        for (std::uint64_t entry = *start; entry - *start + table.entry_size <= table.size; entry += table.entry_size) {
            const auto info = file.number(entry + w, w);
            if (!info) {
                failure = "its relocations are cut short";
                return std::nullopt;
            }
            // r_info: the type in its low 32 bits (64-bit) or low 8 bits (32-bit).
            if ((w == 8 ? *info & 0xFFFFFFFFu : *info & 0xFFu) == *resolver_type) {
                code.resolver = true;
            }
        }
    }
    return code;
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
    elf_image image{width == 1 ? 32u : 64u, order == 2, {}, {}, false, {}, {}, {}};
    const elf_bytes file(bytes, image.big_endian);
    const elf_layout &layout = width == 1 ? layout32 : layout64;
    const auto symbols = dynamic_symbols_in(file, layout, failure);
    if (!symbols) {
        return std::nullopt;
    }
    const auto segments = segments_in(file, layout);
    if (!segments) {
        failure = "its segment table is cut short";
        return std::nullopt;
    }
    const auto machine = file.number(18, 2);
    if (!machine) {
        failure = "its ELF header is cut short";
        return std::nullopt;
    }
    const auto entries = dynamic_entries_in(file, layout, *segments, failure);
    const auto needed = entries ? needed_in(file, *entries, *segments, failure) : std::nullopt;
    const auto code =
        needed ? load_time_code_in(file, layout, static_cast<unsigned>(*machine), *segments, *entries, failure) : std::nullopt;
    if (!code) {
        return std::nullopt;
    }
    image.exports = symbols->defined;
    image.imports = symbols->undefined;
    image.thread_storage =
        std::any_of(segments->begin(), segments->end(), [](const segment &each) { return each.type == thread_storage_segment; });
    image.at_load = *code;
    image.needed = needed->names;
    image.run_paths = needed->run_paths;
    return image;
}
