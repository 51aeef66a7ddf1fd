// SPDX-License-Identifier: MIT
// A library loaded with every symbol bound at once (RTLD_NOW) holds, in each slot that a
// relocation names a symbol of another library for, that symbol's address; on MIPS also in each
// entry of the global part of its GOT, which no relocation names. The relocations, the GOT and
// the symbols are read from the loaded image's dynamic section; the loader tells which module
// defines each symbol, and as what.
#include "import_slots.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// MIPS64 keeps a relocation's symbol in the first four bytes of r_info, and three types in the
// other four, in either byte order; elsewhere r_info is one number.
std::size_t symbol_index(const ElfW(Rel) & relocation) {
#if defined(__mips__) && __ELF_NATIVE_CLASS == 64
    std::uint32_t symbol = 0;
    std::memcpy(&symbol, &relocation.r_info, sizeof symbol);
    return symbol;
#elif __ELF_NATIVE_CLASS == 64
    return ELF64_R_SYM(relocation.r_info);
#else
    return ELF32_R_SYM(relocation.r_info);
#endif
}

#if defined(__mips__)
constexpr bool global_got_binds_imports = true;
#else
constexpr bool global_got_binds_imports = false;
#endif

// The MIPS GOT: local entries first, then one entry for each dynamic symbol from the first
// global one on, which holds that symbol's address.
struct global_got {
    ElfW(Addr) start = 0;
    std::size_t local_entries = 0;
    std::size_t first_symbol = 0;
    std::size_t symbol_count = 0;
};

struct relocations {
    ElfW(Addr) start = 0;
    std::size_t bytes = 0;
    std::size_t entry_size = 0;
};

}  // namespace

std::vector<import_slot> import_slots(const plugin_library &library) {
    link_map *map = nullptr;
    if (!library.loaded() || dlinfo(library.native_handle(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return {};
    }
    // Some loaders leave the dynamic section's addresses as they are in the file, others add the
    // load address to them.
    const auto in_memory = [map](ElfW(Addr) address) { return address < map->l_addr ? address + map->l_addr : address; };
    const ElfW(Sym) *symbols = nullptr;
    const char *names = nullptr;
    relocations table, plt;
    bool plt_has_addends = false;
    global_got got;
    for (const ElfW(Dyn) *entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym) *>(in_memory(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char *>(in_memory(entry->d_un.d_ptr));
            break;
        case DT_RELA:
        case DT_REL:
            table.start = in_memory(entry->d_un.d_ptr);
            break;
        case DT_RELASZ:
        case DT_RELSZ:
            table.bytes = entry->d_un.d_val;
            break;
        case DT_RELAENT:
        case DT_RELENT:
            table.entry_size = entry->d_un.d_val;
            break;
        case DT_JMPREL:
            plt.start = in_memory(entry->d_un.d_ptr);
            break;
        case DT_PLTRELSZ:
            plt.bytes = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            plt_has_addends = entry->d_un.d_val == DT_RELA;
            break;
        case DT_PLTGOT:
            got.start = in_memory(entry->d_un.d_ptr);
            break;
        default:
            // Tags of the processor's own range mean what the processor's ABI says.
            if constexpr (global_got_binds_imports) {
                if (entry->d_tag == DT_MIPS_LOCAL_GOTNO) {
                    got.local_entries = entry->d_un.d_val;
                } else if (entry->d_tag == DT_MIPS_GOTSYM) {
                    got.first_symbol = entry->d_un.d_val;
                } else if (entry->d_tag == DT_MIPS_SYMTABNO) {
                    got.symbol_count = entry->d_un.d_val;
                }
            }
            break;
        }
    }
    plt.entry_size = plt_has_addends ? sizeof(ElfW(Rela)) : sizeof(ElfW(Rel));
    if (symbols == nullptr || names == nullptr) {
        return {};
    }
    std::vector<import_slot> slots;
    // Only a slot that holds the address of the function of another library is a call's way to it.
    const auto note_slot = [&](std::size_t index, void **slot) {
        const ElfW(Sym) &symbol = symbols[index];
        if (index == 0 || symbol.st_shndx != SHN_UNDEF || symbol.st_name == 0) {
            return;
        }
        const char *name = names + symbol.st_name;
        // Bound as the loader binds: the program's global symbols first (a program may stand in
        // for a function of the C library), then the library's own dependencies.
        void *bound = dlsym(RTLD_DEFAULT, name);
        if (bound == nullptr) {
            bound = dlsym(library.native_handle(), name);
        }
        if (bound == nullptr || *slot != bound) {
            return;
        }
        // What the symbol is, where the import does not say, is what its definition is.
        // (The type's four bits are where they are in either class.)
        Dl_info defined{};
        void *definition = nullptr;
        void *provider = nullptr;
        unsigned type = ELF32_ST_TYPE(symbol.st_info);
        if (dladdr1(bound, &defined, &definition, RTLD_DL_SYMENT) != 0) {
            if (type == STT_NOTYPE && definition != nullptr) {
                type = ELF32_ST_TYPE(static_cast<const ElfW(Sym) *>(definition)->st_info);
            }
            dladdr1(bound, &defined, &provider, RTLD_DL_LINKMAP);
        }
        slots.push_back({name, slot, type == STT_OBJECT || type == STT_TLS || type == STT_COMMON, provider});
    };
    for (const relocations &each : {table, plt}) {
        if (each.start == 0 || each.entry_size < sizeof(ElfW(Rel))) {
            continue;
        }
        for (std::size_t at = 0; at + sizeof(ElfW(Rel)) <= each.bytes; at += each.entry_size) {
            const auto *relocation = reinterpret_cast<const ElfW(Rel) *>(each.start + at);
            note_slot(symbol_index(*relocation), reinterpret_cast<void **>(map->l_addr + relocation->r_offset));
        }
    }
    if (got.start != 0) {
        auto **entries = reinterpret_cast<void **>(got.start) + got.local_entries;
        for (std::size_t index = got.first_symbol; index < got.symbol_count; ++index) {
            note_slot(index, entries + (index - got.first_symbol));
        }
    }
    return slots;
}

const void *module_of(const plugin_library &library) {
    link_map *map = nullptr;
    if (!library.loaded() || dlinfo(library.native_handle(), RTLD_DI_LINKMAP, &map) != 0) {
        return nullptr;
    }
    return map;
}

void repoint_slot(void **slot, void *target) {
    const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(slot) & ~(page_size - 1);
    // Bound slots are read-only after loading (RELRO); the library's data may share their page.
    mprotect(reinterpret_cast<void *>(page), page_size, PROT_READ | PROT_WRITE);
    *slot = target;
}
