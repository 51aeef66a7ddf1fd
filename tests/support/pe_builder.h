// SPDX-License-Identifier: MIT
// Small Windows modules made byte by byte, to show the PE reader modules that no linker of
// ours would make: other exports, other imports, and broken tables.
#ifndef PE_BUILDER_H
#define PE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

struct pe_plan {
    unsigned bits = 32;
    bool dll = true;
    std::uint32_t ordinal_base = 1;
    struct exported {
        std::string name;  // empty: by ordinal alone
        bool forwarded = false;
    };
    std::vector<exported> exports = {{"process"}};
    struct imported {
        std::string module;
        std::vector<std::string> functions;
    };
    std::vector<imported> imports = {{"msvcrt.dll", {"fwrite"}}};
    struct manifest {
        std::uint32_t id;  // 1 for a program, 2 for a DLL
        std::string text;
    };
    std::vector<manifest> manifests;  // resources of type 24, in a resource directory
    struct thread_storage {
        std::uint32_t data_bytes;  // from the data's start to its end
        std::uint32_t zero_fill;
        std::uint32_t callbacks = 0;  // the functions its list names, ended by 0 (none: no list)
    };
    std::vector<thread_storage> tls;  // a TLS directory, where one is given
    struct run_lists {
        std::uint32_t constructors;
        std::uint32_t destructors;
    };
    // mingw-w64's lists of constructors and destructors, where given: the section is then code,
    // and base relocations name every entry.
    std::vector<run_lists> lists;
    // Functions in the section, each named in a COFF symbol table after it (behind a file symbol
    // with an auxiliary record), as mingw-w64's linker leaves one; the entry point, where one is
    // marked so, is the first marked.
    struct function {
        std::string name;  // "_DllMain@12", longer than a symbol holds, goes to the string table
        std::vector<unsigned char> code;
        bool entry = false;
    };
    std::vector<function> functions;
};

// Offsets of the parts of a built module, for tests that break one of them.
struct pe_layout {
    std::size_t pe_header;  // the "PE\0\0" signature
    std::size_t section_table;
    std::size_t export_directory;
    std::size_t import_directory;
    std::size_t resource_directory;  // 0 where the plan has no manifests
    std::size_t tls_directory;       // 0 where the plan has none
};

// One module: headers in the first 0x200 bytes, then one section at address 0x1000 that holds
// the export directory, the import directory, their names, and the resource directory.
std::vector<unsigned char> build_pe(const pe_plan &plan, pe_layout *layout = nullptr);

#endif
