// SPDX-License-Identifier: MIT
// What a library links with, read from its file: an ELF shared library's dynamic symbols or a
// Windows DLL's export and import tables, on any platform.
#ifndef LIBRARY_EXPORTS_H
#define LIBRARY_EXPORTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "modules/elf_image.h"

// A library that another brings with it, as read when that one was read.
struct bundled_library {
    std::string path;
    std::vector<std::string> imports;  // the functions it takes from other modules, by name
    std::string failure;               // why it cannot be read, where it cannot
};

struct library_linkage {
    bool windows = false;                    // a PE file, else ELF
    std::vector<std::string> exports;        // an entry exported by ordinal alone as "#ORDINAL"
    std::vector<std::string> imports;        // the functions it takes from other modules, by name
    bool thread_storage = false;             // storage of each thread's own (an ELF TLS segment, a PE TLS directory)
    std::uint64_t thread_storage_bytes = 0;  // of a PE TLS directory: what it gives each thread
    unsigned bits = 0;                       // of a PE file: 32 or 64
    load_time_code at_load;                  // of an ELF file
    // Of a PE file: the entries of mingw-w64's constructor and destructor lists (pe_image.h).
    std::uint64_t constructors = 0, destructors = 0;
    bool dll_main_of_its_own = false;    // of a PE file (pe_image.h)
    std::uint64_t thread_callbacks = 0;  // of a PE file: the callbacks its TLS directory names
    std::string entry_of_its_own;        // of a PE file: its entry point's name, where that is code of its own
    // Of an ELF file: the libraries it brings with it: those it needs that its own run path finds
    // ($ORIGIN for its folder), and theirs in turn.
    std::vector<bundled_library> bundled;
};

// The linkage of the library whose file holds `file`, read from `path` (whose folder its run path
// may name); on a file that is no library, `failure` says why and it is empty.
library_linkage linkage_of(const std::vector<unsigned char> &file, const std::string &path, std::string &failure);

#endif
