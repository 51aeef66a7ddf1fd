// SPDX-License-Identifier: MIT
// What an ELF shared library shows the dynamic loader, read from the file's bytes alone: the
// symbols it exports and those it imports, whether it has storage of each thread's own, and what
// of its own the loader runs at load and unload. Either width and either byte order, whatever
// this machine's; every offset is checked against the file, so a truncated or hostile file is
// refused with a reason.
#ifndef ELF_IMAGE_H
#define ELF_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the loader runs of a library's own at load and unload: the entries of its init, fini and
// preinit arrays, and whether it has an indirect function (ifunc) whose resolver it runs.
struct load_time_code {
    std::uint64_t init_entries = 0, fini_entries = 0, preinit_entries = 0;
    bool resolver = false;
    // A function that the loader runs at load or at unload (DT_INIT, DT_FINI) other than the
    // start-up code's, which lies in its .init or .fini section (a library linked with -init or
    // -fini of its own); a file without section headers tells nothing.
    bool own_init = false, own_fini = false;
};

struct elf_image {
    unsigned bits;  // 32 or 64
    bool big_endian;
    std::vector<std::string> exports;  // defined global and weak dynamic symbols
    std::vector<std::string> imports;  // undefined ones, which other modules give it
    bool thread_storage = false;       // a TLS segment
    load_time_code at_load;
    std::vector<std::string> needed;     // the libraries it needs, by name (DT_NEEDED)
    std::vector<std::string> run_paths;  // where it has them looked for first (DT_RPATH, DT_RUNPATH), each a list
};

// Reads `bytes` as an ELF file; on a file that is none, or a malformed one, says why in `failure`.
std::optional<elf_image> read_elf_image(const std::vector<unsigned char> &bytes, std::string &failure);

#endif
