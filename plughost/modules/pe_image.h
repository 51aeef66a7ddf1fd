// SPDX-License-Identifier: MIT
// What a Windows module (a PE file: DLL or program) shows the loader: its machine, its exports,
// its imports and its manifests, read from the file's bytes alone. Every offset is checked against the file,
// so a truncated or hostile file is refused with a reason and never read outside its bytes.
#ifndef PE_IMAGE_H
#define PE_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct pe_export {
    std::string name;  // empty for an entry exported by ordinal alone
    std::uint32_t ordinal;
    bool forwarded;  // the entry names another module's function instead of code of its own
};

struct pe_import {
    std::string module;                  // as written in the file, e.g. "KERNEL32.dll"
    std::vector<std::string> functions;  // by name, or "#ORDINAL"
};

// A manifest in the module's resources (type 24): 1 that of a program, 2 that of a DLL.
struct pe_manifest {
    std::uint32_t id;
    std::string text;
};

struct pe_image {
    std::uint16_t machine;  // 0x14C i386, 0x8664 x86-64, ...
    unsigned bits;          // 32 or 64
    bool dll;
    std::uint32_t ordinal_base;
    std::vector<pe_export> exports;
    std::vector<pe_import> imports;
    std::vector<pe_manifest> manifests;
    bool thread_storage = false;             // a TLS directory
    std::uint64_t thread_storage_bytes = 0;  // what it gives each thread: its data and zero fill
    std::uint64_t thread_callbacks =
        0;  // the functions it names, which run at load and unload and as each thread starts and ends
    // The entries of mingw-w64's lists of constructors and destructors, which its start-up code
    // runs at load and unload: in the code, a word of -1, the entries (each an address that a
    // base relocation names), a word of 0, and the destructors' list right after. 0 where the
    // file has no such lists.
    std::uint64_t constructors = 0, destructors = 0;
    // Whether the DLL has a DllMain of its own, which mingw-w64's start-up code calls at load and
    // unload: where the file's symbol table names DllMain and its code is not the start-up code's
    // (which returns TRUE). A stripped file tells nothing.
    bool dll_main_of_its_own = false;
    // The symbol table's name of the entry point, which the loader calls at load and unload,
    // where it is code of the plug-in's own: neither the start-up code's entry nor one that
    // returns TRUE and does nothing. Empty where it is none, or the file is stripped.
    std::string entry_of_its_own;
};

// Reads `bytes` as a PE file; on a file that is none, or a malformed one, says why in `failure`.
std::optional<pe_image> read_pe_image(const std::vector<unsigned char> &bytes, std::string &failure);

// True when `bytes` start as a PE file does (the "MZ" of its DOS header).
bool looks_like_pe(const std::vector<unsigned char> &bytes);

// "i386", "x86-64" or the machine number in hex.
std::string machine_name(std::uint16_t machine);

#endif
