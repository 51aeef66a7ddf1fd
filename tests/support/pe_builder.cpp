// SPDX-License-Identifier: MIT
#include "pe_builder.h"

#include <algorithm>

namespace {

constexpr std::uint32_t section_address = 0x1000;
constexpr std::uint32_t section_offset = 0x200;

void put16(std::vector<unsigned char> &bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}
void put32(std::vector<unsigned char> &bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// The section's contents, laid out as they are added; addresses are relative to the module.
class section_body {
public:
    std::uint32_t reserve(std::size_t length) {
        const auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_.resize(bytes_.size() + ((length + 3) & ~std::size_t{3}));
        return section_address + at;
    }
    std::uint32_t text(const std::string &value) {
        const std::uint32_t at = reserve(value.size() + 1);
        std::copy(value.begin(), value.end(), bytes_.begin() + (at - section_address));
        return at;
    }
    void put32(std::uint32_t address, std::uint32_t value) { ::put32(bytes_, address - section_address, value); }
    void put16(std::uint32_t address, std::uint32_t value) { ::put16(bytes_, address - section_address, value); }
    void put8(std::uint32_t address, unsigned char value) { bytes_[address - section_address] = value; }
    void put64(std::uint32_t address, std::uint64_t value) {
        put32(address, static_cast<std::uint32_t>(value));
        put32(address + 4, static_cast<std::uint32_t>(value >> 32));
    }
    const std::vector<unsigned char> &bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace

std::vector<unsigned char> build_pe(const pe_plan &plan, pe_layout *layout) {
    section_body body;
    // Exports: directory, address table, name table, ordinal table, names.
    const auto count = static_cast<std::uint32_t>(plan.exports.size());
    std::uint32_t named = 0;
    for (const auto &each : plan.exports) {
        named += each.name.empty() ? 0 : 1;
    }
    const std::uint32_t code = body.reserve(16);  // outside the export directory, as code is
    const std::uint32_t exports = body.reserve(40);
    const std::uint32_t functions = body.reserve(4 * count);
    const std::uint32_t names = body.reserve(4 * named);
    const std::uint32_t ordinals = body.reserve(2 * named);
    const std::uint32_t forward_text = body.text("OTHER.process");
    const std::uint32_t exports_end = body.reserve(0);
    body.put32(exports + 16, plan.ordinal_base);
    body.put32(exports + 20, count);
    body.put32(exports + 24, named);
    body.put32(exports + 28, functions);
    body.put32(exports + 32, names);
    body.put32(exports + 36, ordinals);
    for (std::uint32_t i = 0, name = 0; i < count; ++i) {
        body.put32(functions + 4 * i, plan.exports[i].forwarded ? forward_text : code);
        if (!plan.exports[i].name.empty()) {
            body.put32(names + 4 * name, body.text(plan.exports[i].name));
            body.put16(ordinals + 2 * name, i);
            ++name;
        }
    }
    // Imports: descriptors ended by an empty one, and a lookup table of hint-and-name entries each.
    const unsigned entry = plan.bits / 8;
    const auto modules = static_cast<std::uint32_t>(plan.imports.size());
    const std::uint32_t imports = body.reserve(20 * (modules + 1));
    for (std::uint32_t m = 0; m < modules; ++m) {
        const auto &module = plan.imports[m];
        const std::uint32_t table = body.reserve(entry * (module.functions.size() + 1));
        for (std::size_t f = 0; f < module.functions.size(); ++f) {
            const std::uint32_t hint = body.text("  " + module.functions[f]);
            body.put64(table + static_cast<std::uint32_t>(entry * f), 0);
            body.put32(table + static_cast<std::uint32_t>(entry * f), hint);
        }
        body.put32(imports + 20 * m, table);
        body.put32(imports + 20 * m + 12, body.text(module.module));
        body.put32(imports + 20 * m + 16, table);
    }
    // Resources: the root names type 24, which names each manifest's id, which names one language,
    // whose data entry points at the text. Offsets inside the tree count from its start.
    const auto manifest_count = static_cast<std::uint32_t>(plan.manifests.size());
    std::uint32_t resources = 0;
    if (manifest_count > 0) {
        resources = body.reserve(16 + 8);
        const std::uint32_t types = body.reserve(16 + 8 * manifest_count);
        body.put16(resources + 14, 1);
        body.put32(resources + 16, 24);
        body.put32(resources + 20, 0x80000000u | (types - resources));
        body.put16(types + 14, manifest_count);
        for (std::uint32_t k = 0; k < manifest_count; ++k) {
            const std::uint32_t languages = body.reserve(16 + 8);
            const std::uint32_t data_entry = body.reserve(16);
            const std::uint32_t text = body.reserve(plan.manifests[k].text.size());
            for (std::size_t c = 0; c < plan.manifests[k].text.size(); ++c) {
                body.put8(text + static_cast<std::uint32_t>(c), static_cast<unsigned char>(plan.manifests[k].text[c]));
            }
            body.put32(types + 16 + 8 * k, plan.manifests[k].id);
            body.put32(types + 20 + 8 * k, 0x80000000u | (languages - resources));
            body.put16(languages + 14, 1);
            body.put32(languages + 16, 1033);
            body.put32(languages + 20, data_entry - resources);
            body.put32(data_entry, text);
            body.put32(data_entry + 4, static_cast<std::uint32_t>(plan.manifests[k].text.size()));
        }
    }
    // The TLS directory's start and end are addresses of the loaded module, whose base is 0 here,
    // and so is the address of its callbacks' list, which follows it.
    std::uint32_t tls = 0;
    if (!plan.tls.empty()) {
        const std::uint32_t width = plan.bits / 8;
        tls = body.reserve(4 * width + 8);
        const std::uint32_t start = 0x10000;
        body.put32(tls, start);
        body.put32(tls + width, start + plan.tls[0].data_bytes);
        body.put32(tls + 4 * width, plan.tls[0].zero_fill);
        if (plan.tls[0].callbacks > 0) {
            const std::uint32_t list = body.reserve(width * (plan.tls[0].callbacks + 1));
            body.put32(tls + 3 * width, list);
            for (std::uint32_t k = 0; k < plan.tls[0].callbacks; ++k) {
                body.put32(list + width * k, code);
            }
        }
    }
    // The lists, each word-aligned: -1, the entries, 0; then the base relocations, a block each.
    std::uint32_t relocations = 0, relocations_size = 0;
    if (!plan.lists.empty()) {
        const std::uint32_t width = plan.bits / 8;
        body.reserve((width - static_cast<std::uint32_t>(body.bytes().size()) % width) % width);
        std::vector<std::uint32_t> entries;
        for (const std::uint32_t count : {plan.lists[0].constructors, plan.lists[0].destructors}) {
            const std::uint32_t start = body.reserve(width);
            for (std::uint32_t at = 0; at < width; at += 4) {
                body.put32(start + at, 0xFFFFFFFFu);
            }
            for (std::uint32_t k = 0; k < count; ++k) {
                entries.push_back(body.reserve(width));
                body.put32(entries.back(), code);
            }
            body.reserve(width);  // the 0 that ends the list
        }
        relocations = body.reserve(12 * static_cast<std::uint32_t>(entries.size()));
        relocations_size = 12 * static_cast<std::uint32_t>(entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const auto block = relocations + 12 * static_cast<std::uint32_t>(k);
            body.put32(block, entries[k] & ~0xFFFu);
            body.put32(block + 4, 12);
            body.put16(block + 8, (width == 8 ? 10u << 12 : 3u << 12) | (entries[k] & 0xFFFu));
        }
    }
    std::vector<std::uint32_t> function_at;
    std::uint32_t entry_point = 0;
    for (const pe_plan::function &each : plan.functions) {
        function_at.push_back(body.reserve(static_cast<std::uint32_t>(each.code.size())));
        for (std::size_t k = 0; k < each.code.size(); ++k) {
            body.put8(function_at.back() + static_cast<std::uint32_t>(k), each.code[k]);
        }
        entry_point = entry_point == 0 && each.entry ? function_at.back() : entry_point;
    }
    const auto section_size = static_cast<std::uint32_t>(body.bytes().size());

    std::vector<unsigned char> file(section_offset);
    const std::size_t pe = 0x80;
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, pe);
    put32(file, pe, 0x00004550);
    const std::size_t coff = pe + 4;
    const std::uint32_t optional_size = plan.bits == 32 ? 224 : 240;
    put16(file, coff, plan.bits == 32 ? 0x14C : 0x8664);
    put16(file, coff + 2, 1);
    put16(file, coff + 16, optional_size);
    put16(file, coff + 18, 0x0002 | (plan.dll ? 0x2000 : 0));
    const std::size_t optional = coff + 20;
    put16(file, optional, plan.bits == 32 ? 0x10B : 0x20B);
    put32(file, optional + 16, entry_point);
    const std::size_t directories = optional + (plan.bits == 32 ? 96 : 112);
    put32(file, directories - 4, 16);
    put32(file, directories, exports);
    put32(file, directories + 4, exports_end - exports);
    put32(file, directories + 8, imports);
    put32(file, directories + 12, 20 * (modules + 1));
    if (resources != 0) {
        put32(file, directories + 16, resources);
        put32(file, directories + 20, section_size - (resources - section_address));
    }
    if (tls != 0) {
        put32(file, directories + 8 * 9, tls);
        put32(file, directories + 8 * 9 + 4, plan.bits == 32 ? 24 : 40);
    }
    if (relocations != 0) {
        put32(file, directories + 8 * 5, relocations);
        put32(file, directories + 8 * 5 + 4, relocations_size);
    }
    const std::size_t sections = optional + optional_size;
    std::copy_n(".data", 5, file.begin() + static_cast<std::ptrdiff_t>(sections));
    if (!plan.lists.empty()) {
        put32(file, sections + 36, 0x60000020);  // code that may be read and executed
    }
    put32(file, sections + 8, section_size);
    put32(file, sections + 12, section_address);
    put32(file, sections + 16, section_size);
    put32(file, sections + 20, section_offset);
    file.insert(file.end(), body.bytes().begin(), body.bytes().end());
    if (!plan.functions.empty()) {
        // A file symbol and its auxiliary record, then each function's: a name of up to 8 bytes
        // in the symbol itself, a longer one in the string table.
        const std::size_t table = file.size();
        const auto symbols = static_cast<std::uint32_t>(2 + plan.functions.size());
        file.resize(table + 18 * symbols);
        std::copy_n(".file", 5, file.begin() + static_cast<std::ptrdiff_t>(table));
        put16(file, table + 12, 0xFFFE);
        file[table + 16] = 103;
        file[table + 17] = 1;
        std::string strings;
        for (std::size_t k = 0; k < plan.functions.size(); ++k) {
            const std::string &name = plan.functions[k].name;
            const std::size_t symbol = table + 18 * (2 + k);
            if (name.size() > 8) {
                put32(file, symbol + 4, static_cast<std::uint32_t>(4 + strings.size()));
                strings += name + '\0';
            } else {
                std::copy(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(symbol));
            }
            put32(file, symbol + 8, function_at[k] - section_address);
            put16(file, symbol + 12, 1);
            put16(file, symbol + 14, 0x20);
            file[symbol + 16] = 2;
        }
        const std::size_t string_table = file.size();
        file.resize(string_table + 4 + strings.size());
        put32(file, string_table, static_cast<std::uint32_t>(4 + strings.size()));
        std::copy(strings.begin(), strings.end(), file.begin() + static_cast<std::ptrdiff_t>(string_table + 4));
        put32(file, coff + 8, static_cast<std::uint32_t>(table));
        put32(file, coff + 12, symbols);
    }
    if (layout != nullptr) {
        *layout = {pe,
                   sections,
                   section_offset + (exports - section_address),
                   section_offset + (imports - section_address),
                   resources != 0 ? section_offset + (resources - section_address) : 0,
                   tls != 0 ? section_offset + (tls - section_address) : 0};
    }
    return file;
}
