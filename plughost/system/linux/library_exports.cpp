#include "modules/library_exports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <class T>
bool read_at(const std::vector<char> &file, std::size_t offset, T &value) {
    if (offset > file.size() || file.size() - offset < sizeof value) {
        return false;
    }
    std::memcpy(&value, file.data() + offset, sizeof value);
    return true;
}

template <class Header, class Section, class Symbol>
std::vector<std::string> dynamic_exports(const std::vector<char> &file, std::string &failure) {
    Header header;
    if (!read_at(file, 0, header)) {
        failure = "its ELF header is cut short";
        return {};
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Section section;
        if (!read_at(file, header.e_shoff + i * sizeof(Section), section)) {
            failure = "its section table is cut short";
            return {};
        }
        if (section.sh_type != SHT_DYNSYM) {
            continue;
        }
        Section strings;
        if (!read_at(file, header.e_shoff + section.sh_link * sizeof(Section), strings)) {
            failure = "its dynamic string table is missing";
            return {};
        }
        for (std::size_t offset = 0; offset + sizeof(Symbol) <= section.sh_size; offset += sizeof(Symbol)) {
            Symbol symbol;
            if (!read_at(file, section.sh_offset + offset, symbol)) {
                failure = "its dynamic symbol table is cut short";
                return {};
            }
            const unsigned binding = symbol.st_info >> 4;
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) {
                continue;
            }
            const std::size_t name = strings.sh_offset + symbol.st_name;
            if (name >= file.size()) {
                failure = "a symbol name lies outside the file";
                return {};
            }
            names.emplace_back(file.data() + name, strnlen(file.data() + name, file.size() - name));
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> exported_symbols(const std::string &path, std::string &failure) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
        failure = "it is no ELF file";
        return {};
    }
    if (file[EI_CLASS] == ELFCLASS64) {
        return dynamic_exports<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, failure);
    }
    if (file[EI_CLASS] == ELFCLASS32) {
        return dynamic_exports<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, failure);
    }
    failure = "its ELF class is unknown";
    return {};
}
