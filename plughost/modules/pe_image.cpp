// SPDX-License-Identifier: MIT
#include "modules/pe_image.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

// Limits far beyond any real module, so that a hostile count cannot make the reading slow.
constexpr std::uint32_t most_sections = 96;
constexpr std::uint32_t most_exports = 65536;
constexpr std::uint32_t most_import_modules = 4096;
constexpr std::uint32_t most_imports_per_module = 65536;
constexpr std::size_t longest_name = 4096;
constexpr std::uint32_t most_resource_entries = 4096;
constexpr std::uint32_t longest_manifest = 65536;
constexpr std::uint64_t most_thread_callbacks = 4096;
constexpr std::uint32_t manifest_type = 24;

class reader {
public:
    explicit reader(const std::vector<unsigned char> &bytes) : bytes_(bytes) {}

    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::size_t size() const { return bytes_.size(); }
    // Little-endian integers at a file offset; false when they lie beyond the file.
    template <class Integer>
    bool read(std::uint64_t offset, Integer &value) const {
        if (!fits(offset, sizeof(Integer))) {
            return false;
        }
        std::uint64_t result = 0;
        for (std::size_t i = sizeof(Integer); i-- > 0;) {
            result = result << 8 | bytes_[static_cast<std::size_t>(offset) + i];
        }
        value = static_cast<Integer>(result);
        return true;
    }
    // A zero-ended text at a file offset.
    bool text(std::uint64_t offset, std::string &value) const {
        value.clear();
        for (std::uint64_t at = offset; at < bytes_.size() && value.size() < longest_name; ++at) {
            const unsigned char c = bytes_[static_cast<std::size_t>(at)];
            if (c == 0) {
                return true;
            }
            value.push_back(static_cast<char>(c));
        }
        return false;
    }

private:
    const std::vector<unsigned char> &bytes_;
};

struct section {
    std::uint32_t address;  // relative virtual address
    std::uint32_t size;     // in memory
    std::uint32_t raw_offset;
    std::uint32_t raw_size;
    std::uint32_t characteristics;
};

constexpr std::uint32_t executable_section = 0x20000000;

class module_reader {
public:
    module_reader(const std::vector<unsigned char> &bytes, std::vector<section> sections)
        : file_(bytes), sections_(std::move(sections)) {}

    const reader &file() const { return file_; }
    const std::vector<section> &sections() const { return sections_; }

    // The file offset of a relative virtual address that `length` bytes from it lie in the file.
    std::optional<std::uint64_t> offset_of(std::uint32_t address, std::uint32_t length = 1) const {
        for (const section &each : sections_) {
            const std::uint64_t extent = std::min(each.size == 0 ? each.raw_size : each.size, each.raw_size);
            if (address >= each.address && std::uint64_t{address} - each.address + length <= extent) {
                const std::uint64_t offset = std::uint64_t{each.raw_offset} + (address - each.address);
                if (file_.fits(offset, length)) {
                    return offset;
                }
            }
        }
        return std::nullopt;
    }
    template <class Integer>
    bool read(std::uint32_t address, Integer &value) const {
        const auto offset = offset_of(address, sizeof(Integer));
        return offset && file_.read(*offset, value);
    }
    bool text(std::uint32_t address, std::string &value) const {
        const auto offset = offset_of(address);
        return offset && file_.text(*offset, value);
    }

private:
    reader file_;
    std::vector<section> sections_;
};

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string hex64(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A word as wide as the module's addresses.
bool read_address(const module_reader &module, unsigned bits, std::uint32_t at, std::uint64_t &value) {
    if (bits == 64) {
        return module.read(at, value);
    }
    std::uint32_t narrow = 0;
    const bool read = module.read(at, narrow);
    value = narrow;
    return read;
}

// The TLS directory: the start and end of each thread's initial data (addresses of the loaded
// module, as wide as its addresses), then the address of the index and of the callbacks (a list
// of addresses that ends with 0), then the bytes of zeros that follow the data.
bool read_thread_storage(const module_reader &module, std::uint32_t directory, std::uint64_t image_base, pe_image &image,
                         std::string &failure) {
    const unsigned word = image.bits / 8;
    std::uint64_t start = 0, end = 0, callbacks = 0;
    std::uint32_t zero_fill = 0;
    if (!read_address(module, image.bits, directory, start) || !read_address(module, image.bits, directory + word, end) ||
        !read_address(module, image.bits, directory + 3 * word, callbacks) || !module.read(directory + 4 * word, zero_fill)) {
        failure = "its TLS directory lies outside the file";
        return false;
    }
    if (end < start) {
        failure = "its TLS directory's data ends at " + hex64(end) + ", before its start at " + hex64(start);
        return false;
    }
    image.thread_storage_bytes = end - start + zero_fill;
    if (callbacks == 0) {
        return true;
    }
    for (;;) {
        const std::uint64_t at = callbacks - image_base + std::uint64_t{word} * image.thread_callbacks;
        std::uint64_t callback = 0;
        if (callbacks < image_base || at > std::numeric_limits<std::uint32_t>::max() ||
            image.thread_callbacks == most_thread_callbacks ||
            !read_address(module, image.bits, static_cast<std::uint32_t>(at), callback)) {
            failure = "its TLS directory's callbacks at " + hex64(callbacks) + " lie outside the file or have no end";
            return false;
        }
        if (callback == 0) {
            return true;
        }
        ++image.thread_callbacks;
    }
}

bool read_exports(const module_reader &module, std::uint32_t directory, std::uint32_t directory_size, pe_image &image,
                  std::string &failure) {
    std::uint32_t base = 0, functions = 0, names = 0, function_table = 0, name_table = 0, ordinal_table = 0;
    if (!module.read(directory + 16, base) || !module.read(directory + 20, functions) || !module.read(directory + 24, names) ||
        !module.read(directory + 28, function_table) || !module.read(directory + 32, name_table) ||
        !module.read(directory + 36, ordinal_table)) {
        failure = "its export directory lies outside the file";
        return false;
    }
    if (functions > most_exports || names > functions) {
        failure =
            "its export directory claims " + std::to_string(functions) + " functions and " + std::to_string(names) + " names";
        return false;
    }
    image.ordinal_base = base;
    std::vector<std::string> name_of(functions);
    for (std::uint32_t i = 0; i < names; ++i) {
        std::uint32_t name_address = 0;
        std::uint16_t index = 0;
        std::string name;
        if (!module.read(name_table + 4 * i, name_address) || !module.read(ordinal_table + 2 * i, index) ||
            !module.text(name_address, name)) {
            failure = "its export name " + std::to_string(i) + " lies outside the file";
            return false;
        }
        if (index >= functions) {
            failure = "its export name \"" + name + "\" points at function " + std::to_string(index) + " of " +
                      std::to_string(functions);
            return false;
        }
        name_of[index] = name;
    }
    for (std::uint32_t i = 0; i < functions; ++i) {
        std::uint32_t address = 0;
        if (!module.read(function_table + 4 * i, address)) {
            failure = "its export address table lies outside the file";
            return false;
        }
        if (address == 0 && name_of[i].empty()) {
            continue;  // an unused ordinal
        }
        const bool forwarded = address >= directory && address - directory < directory_size;
        image.exports.push_back({name_of[i], base + i, forwarded});
    }
    return true;
}

bool read_imports(const module_reader &module, std::uint32_t directory, pe_image &image, std::string &failure) {
    const unsigned entry_size = image.bits / 8;
    for (std::uint32_t index = 0;; ++index) {
        if (index == most_import_modules) {
            failure = "its import directory has no end";
            return false;
        }
        const std::uint32_t descriptor = directory + 20 * index;
        std::uint32_t lookup = 0, name_address = 0, bound = 0;
        if (!module.read(descriptor, lookup) || !module.read(descriptor + 12, name_address) ||
            !module.read(descriptor + 16, bound)) {
            failure = "its import directory lies outside the file";
            return false;
        }
        if (lookup == 0 && name_address == 0 && bound == 0) {
            return true;
        }
        pe_import import;
        if (!module.text(name_address, import.module)) {
            failure = "the name of its import module " + std::to_string(index) + " lies outside the file";
            return false;
        }
        const std::uint32_t table = lookup != 0 ? lookup : bound;
        for (std::uint32_t i = 0;; ++i) {
            if (i == most_imports_per_module) {
                failure = "its imports from " + import.module + " have no end";
                return false;
            }
            std::uint64_t entry = 0;
            std::uint32_t narrow_entry = 0;
            const bool read = entry_size == 8 ? module.read(table + 8 * i, entry) : module.read(table + 4 * i, narrow_entry);
            if (entry_size == 4) {
                entry = narrow_entry;
            }
            if (!read) {
                failure = "its imports from " + import.module + " lie outside the file";
                return false;
            }
            if (entry == 0) {
                break;
            }
            const std::uint64_t by_ordinal = entry_size == 8 ? std::uint64_t{1} << 63 : std::uint64_t{1} << 31;
            if ((entry & by_ordinal) != 0) {
                import.functions.push_back("#" + std::to_string(entry & 0xFFFF));
                continue;
            }
            std::string name;
            if (!module.text(static_cast<std::uint32_t>(entry & 0x7FFFFFFF) + 2, name)) {
                failure = "an import name from " + import.module + " lies outside the file";
                return false;
            }
            import.functions.push_back(name);
        }
        image.imports.push_back(std::move(import));
    }
}

}  // namespace

// The addresses of the words that the base relocations name (whole 32- or 64-bit ones), sorted.
bool read_relocated_words(const module_reader &module, std::uint32_t directory, std::uint32_t size,
                          std::vector<std::uint32_t> &words, std::string &failure) {
    constexpr unsigned whole_32_bits = 3, whole_64_bits = 10;
    for (std::uint32_t at = 0; size - at >= 8;) {
        std::uint32_t page = 0, block = 0;
        if (!module.read(directory + at, page) || !module.read(directory + at + 4, block)) {
            failure = "its base relocations lie outside the file";
            return false;
        }
        if (block < 8 || block > size - at) {
            failure = "a block of its base relocations claims " + std::to_string(block) + " bytes";
            return false;
        }
        for (std::uint32_t entry = 8; entry + 2 <= block; entry += 2) {
            std::uint16_t value = 0;
            if (!module.read(directory + at + entry, value)) {
                failure = "its base relocations lie outside the file";
                return false;
            }
            if (value >> 12 == whole_32_bits || value >> 12 == whole_64_bits) {
                words.push_back(page + (value & 0xFFFu));
            }
        }
        at += block;
    }
    std::sort(words.begin(), words.end());
    return true;
}

// mingw-w64's constructor and destructor lists, found in the code by their shape: -1, relocated
// words, 0, -1, relocated words, 0; the first such pair.
void find_run_lists(const module_reader &module, const std::vector<std::uint32_t> &relocated, pe_image &image) {
    const std::uint64_t word = image.bits / 8;
    const std::uint64_t minus_one = word == 8 ? ~std::uint64_t{0} : 0xFFFFFFFFu;
    // Sections may claim the same bytes of the file: together they read it once at most.
    std::uint64_t left = module.file().size();
    for (const section &code : module.sections()) {
        if ((code.characteristics & executable_section) == 0 || !module.file().fits(code.raw_offset, 0)) {
            continue;
        }
        const std::uint64_t in_file = module.file().size() - code.raw_offset;
        const std::uint64_t extent =
            std::min({std::uint64_t{code.size == 0 ? code.raw_size : code.size}, std::uint64_t{code.raw_size}, in_file, left});
        left -= extent;
        const auto value_at = [&](std::uint64_t at, std::uint64_t &value) {
            if (word == 8) {
                return module.file().read(code.raw_offset + at, value);
            }
            std::uint32_t narrow = 0;
            const bool read = module.file().read(code.raw_offset + at, narrow);
            value = narrow;
            return read;
        };
        const auto relocated_at = [&](std::uint64_t at) {
            return std::binary_search(relocated.begin(), relocated.end(), static_cast<std::uint32_t>(code.address + at));
        };
        // The entries of a list that starts at `at`, and where its end word lies; none where it is none.
        const auto list_at = [&](std::uint64_t at, std::uint64_t &entries, std::uint64_t &end) {
            std::uint64_t value = 0;
            if (!value_at(at, value) || value != minus_one) {
                return false;
            }
            for (end = at + word, entries = 0; end + word <= extent && relocated_at(end); end += word) {
                ++entries;
            }
            return end + word <= extent && value_at(end, value) && value == 0;
        };
        for (std::uint64_t at = 0; at + word <= extent; at += word) {
            std::uint64_t constructors = 0, destructors = 0, end = at, last = 0;
            if (list_at(at, constructors, end) && list_at(end + word, destructors, last)) {
                image.constructors = constructors;
                image.destructors = destructors;
                return;
            }
            // A start among the entries met here meets the same end: each word is read a few times at most.
            if (end > at) {
                at = end - word;
            }
        }
    }
}

bool looks_like_pe(const std::vector<unsigned char> &bytes) { return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z'; }

namespace {

// The entries of one resource directory at `offset` from the resources' start: each id (or name)
// with the offset it points at and whether that is a directory.
struct resource_entry {
    std::uint32_t id;
    bool named;
    std::uint32_t offset;
    bool directory;
};

bool read_resource_directory(const module_reader &module, std::uint32_t resources, std::uint32_t offset,
                             std::vector<resource_entry> &entries, std::string &failure) {
    std::uint16_t named = 0, numbered = 0;
    if (!module.read(resources + offset + 12, named) || !module.read(resources + offset + 14, numbered)) {
        failure = "its resource directory at " + hex(offset) + " is cut short";
        return false;
    }
    if (std::uint32_t{named} + numbered > most_resource_entries) {
        failure = "a resource directory of it claims " + std::to_string(named + numbered) + " entries";
        return false;
    }
    entries.clear();
    for (std::uint32_t k = 0; k < std::uint32_t{named} + numbered; ++k) {
        std::uint32_t name = 0, target = 0;
        if (!module.read(resources + offset + 16 + 8 * k, name) || !module.read(resources + offset + 20 + 8 * k, target)) {
            failure = "its resource directory at " + hex(offset) + " is cut short";
            return false;
        }
        entries.push_back({name & 0x7FFFFFFF, (name & 0x80000000u) != 0, target & 0x7FFFFFFF, (target & 0x80000000u) != 0});
    }
    return true;
}

// The manifests among the resources: type 24, then the id, then the language, then the data.
bool read_manifests(const module_reader &module, std::uint32_t resources, pe_image &image, std::string &failure) {
    std::vector<resource_entry> types, ids, languages;
    if (!read_resource_directory(module, resources, 0, types, failure)) {
        return false;
    }
    for (const resource_entry &type : types) {
        if (type.named || type.id != manifest_type) {
            continue;
        }
        if (!type.directory || !read_resource_directory(module, resources, type.offset, ids, failure)) {
            failure = failure.empty() ? "its manifest resources are no directory" : failure;
            return false;
        }
        for (const resource_entry &id : ids) {
            if (!id.directory || !read_resource_directory(module, resources, id.offset, languages, failure) ||
                languages.empty() || languages[0].directory) {
                failure = failure.empty() ? "its manifest " + std::to_string(id.id) + " has no data" : failure;
                return false;
            }
            std::uint32_t address = 0, size = 0;
            if (!module.read(resources + languages[0].offset, address) ||
                !module.read(resources + languages[0].offset + 4, size)) {
                failure = "the data entry of its manifest " + std::to_string(id.id) + " is cut short";
                return false;
            }
            if (size > longest_manifest) {
                failure = "its manifest " + std::to_string(id.id) + " claims " + std::to_string(size) + " bytes";
                return false;
            }
            const auto at = module.offset_of(address, size);
            if (size > 0 && !at) {
                failure = "its manifest " + std::to_string(id.id) + " lies beyond the file";
                return false;
            }
            std::string text(size, '\0');
            for (std::uint32_t k = 0; k < size; ++k) {
                unsigned char byte = 0;
                module.file().read(*at + k, byte);
                text[k] = static_cast<char>(byte);
            }
            image.manifests.push_back({id.named ? 0 : id.id, std::move(text)});
        }
    }
    return true;
}

// Each external symbol of the COFF symbol table that mingw-w64's linker keeps (unless stripped)
// that is defined in a section, with its name and relative virtual address, to `visit`.
template <class Visit>
void visit_external_symbols(const module_reader &module, std::uint64_t coff, Visit visit) {
    const reader &file = module.file();
    std::uint32_t table = 0, count = 0;
    if (!file.read(coff + 8, table) || !file.read(coff + 12, count) || table == 0 ||
        !file.fits(table, 18 * std::uint64_t{count})) {
        return;
    }
    const std::uint64_t strings = table + 18 * std::uint64_t{count};
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t symbol = table + 18 * k;
        std::uint32_t short_name = 0, long_name_at = 0, value = 0;
        std::uint16_t section_number = 0;
        std::uint8_t storage = 0, auxiliary = 0;
        file.read(symbol, short_name);
        file.read(symbol + 4, long_name_at);
        file.read(symbol + 8, value);
        file.read(symbol + 12, section_number);
        file.read(symbol + 16, storage);
        file.read(symbol + 17, auxiliary);
        k += auxiliary;
        constexpr std::uint8_t external = 2;
        if (storage != external || section_number == 0 || section_number > module.sections().size() ||
            value >= module.sections()[section_number - 1u].raw_size) {
            continue;
        }
        // A name of up to 8 bytes is in the symbol itself, a longer one in the string table.
        std::string text;
        file.text(short_name == 0 ? strings + long_name_at : symbol, text);
        if (short_name != 0) {
            text.resize(std::min<std::size_t>(text.size(), 8));
        }
        visit(text, module.sections()[section_number - 1u].address + value);
    }
}

// Whether the code at `address` returns TRUE and does nothing, as the start-up code's own
// DllMain and this project's kit's entry do (mov eax, 1; ret, which removes the 12 bytes of
// arguments on 32-bit).
bool does_nothing(const module_reader &module, unsigned bits, std::uint32_t address) {
    const unsigned char code_32[] = {0xB8, 1, 0, 0, 0, 0xC2, 0x0C, 0};
    const unsigned char code_64[] = {0xB8, 1, 0, 0, 0, 0xC3};
    const unsigned char *code = bits == 32 ? code_32 : code_64;
    const std::size_t length = bits == 32 ? sizeof code_32 : sizeof code_64;
    const auto at = module.offset_of(address, static_cast<std::uint32_t>(length));
    bool same = at.has_value();
    for (std::size_t i = 0; same && i < length; ++i) {
        std::uint8_t byte = 0;
        same = module.file().read(*at + i, byte) && byte == code[i];
    }
    return same;
}

// DllMain, which mingw-w64's start-up code calls at load and unload, and the entry point, which
// the loader calls then, judged by the names that the symbol table gives them: the start-up
// code's entry, or the kit's, whose code returns TRUE, are no code of the plug-in's own.
void read_load_handlers(const module_reader &module, std::uint64_t coff, std::uint32_t entry, pe_image &image) {
    const bool narrow = image.bits == 32;
    const char *const dll_main = narrow ? "_DllMain@12" : "DllMain";
    const char *const known_entries[] = {narrow ? "_DllMainCRTStartup@12" : "DllMainCRTStartup",
                                         narrow ? "_plugin_dll_entry@12" : "plugin_dll_entry"};
    std::string entry_name;
    bool known_entry = false;
    visit_external_symbols(module, coff, [&](const std::string &name, std::uint32_t address) {
        if (name == dll_main) {
            image.dll_main_of_its_own = !does_nothing(module, image.bits, address);
        }
        if (entry != 0 && address == entry) {
            known_entry =
                known_entry || std::find(std::begin(known_entries), std::end(known_entries), name) != std::end(known_entries);
            entry_name = entry_name.empty() ? name : entry_name;
        }
    });
    if (!known_entry && !entry_name.empty() && !does_nothing(module, image.bits, entry)) {
        image.entry_of_its_own = entry_name;
    }
}

}  // namespace

std::string machine_name(std::uint16_t machine) {
    switch (machine) {
    case 0x14C:
        return "i386";
    case 0x8664:
        return "x86-64";
    default:
        return "machine " + hex(machine);
    }
}

std::optional<pe_image> read_pe_image(const std::vector<unsigned char> &bytes, std::string &failure) {
    const reader file(bytes);
    std::uint32_t header = 0, signature = 0;
    if (!looks_like_pe(bytes) || !file.read(0x3C, header)) {
        failure = "it is no Windows module (no MZ header)";
        return std::nullopt;
    }
    if (!file.read(header, signature) || signature != 0x00004550) {
        failure = "it has no PE header where its DOS header points (" + hex(header) + ")";
        return std::nullopt;
    }
    pe_image image{};
    std::uint16_t section_count = 0, optional_size = 0, characteristics = 0, magic = 0;
    const std::uint64_t coff = std::uint64_t{header} + 4;
    if (!file.read(coff, image.machine) || !file.read(coff + 2, section_count) || !file.read(coff + 16, optional_size) ||
        !file.read(coff + 18, characteristics) || !file.read(coff + 20, magic)) {
        failure = "its PE header is cut short";
        return std::nullopt;
    }
    if (magic != 0x10B && magic != 0x20B) {
        failure = "its optional header has the unknown magic " + hex(magic);
        return std::nullopt;
    }
    image.bits = magic == 0x10B ? 32 : 64;
    image.dll = (characteristics & 0x2000) != 0;
    if (section_count > most_sections) {
        failure = "it claims " + std::to_string(section_count) + " sections";
        return std::nullopt;
    }
    const std::uint64_t optional = coff + 20;
    const std::uint64_t directory_count_at = optional + (image.bits == 32 ? 92 : 108);
    std::uint32_t directory_count = 0, entry = 0;
    std::uint64_t image_base = 0;
    std::uint32_t narrow_base = 0;
    if (!file.read(directory_count_at, directory_count) || !file.read(optional + 16, entry) ||
        !(image.bits == 64 ? file.read(optional + 24, image_base) : file.read(optional + 28, narrow_base))) {
        failure = "its optional header is cut short";
        return std::nullopt;
    }
    image_base = image.bits == 64 ? image_base : narrow_base;
    const auto directory = [&](unsigned index, std::uint32_t &address, std::uint32_t &size) {
        address = size = 0;
        const std::uint64_t at = directory_count_at + 4 + 8 * std::uint64_t{index};
        return index >= directory_count || at + 8 > optional + optional_size ||
               (file.read(at, address) && file.read(at + 4, size));
    };
    std::vector<section> sections;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        const std::uint64_t at = optional + optional_size + 40 * std::uint64_t{i};
        section each{};
        if (!file.read(at + 8, each.size) || !file.read(at + 12, each.address) || !file.read(at + 16, each.raw_size) ||
            !file.read(at + 20, each.raw_offset) || !file.read(at + 36, each.characteristics)) {
            failure = "its section table is cut short";
            return std::nullopt;
        }
        sections.push_back(each);
    }
    const module_reader module(bytes, std::move(sections));
    std::uint32_t exports = 0, exports_size = 0, imports = 0, imports_size = 0, resources = 0, resources_size = 0;
    std::uint32_t thread_storage = 0, thread_storage_size = 0, relocations = 0, relocations_size = 0;
    if (!directory(0, exports, exports_size) || !directory(1, imports, imports_size) ||
        !directory(2, resources, resources_size) || !directory(5, relocations, relocations_size) ||
        !directory(9, thread_storage, thread_storage_size)) {
        failure = "its data directories are cut short";
        return std::nullopt;
    }
    image.thread_storage = thread_storage != 0;
    if (image.thread_storage && !read_thread_storage(module, thread_storage, image_base, image, failure)) {
        return std::nullopt;
    }
    if (exports != 0 && !read_exports(module, exports, exports_size, image, failure)) {
        return std::nullopt;
    }
    if (imports != 0 && !read_imports(module, imports, image, failure)) {
        return std::nullopt;
    }
    if (resources != 0 && !read_manifests(module, resources, image, failure)) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> relocated;
    if (relocations != 0 && !read_relocated_words(module, relocations, relocations_size, relocated, failure)) {
        return std::nullopt;
    }
    find_run_lists(module, relocated, image);
    read_load_handlers(module, coff, entry, image);
    return image;
}
