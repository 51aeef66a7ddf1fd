// SPDX-License-Identifier: MIT
// What kind of program file a file is, from its first bytes alone: an ELF or a Windows (PE)
// module, its width and machine, and whether it is a shared library; so that validate can say
// what a file is that this plughost cannot load, and which plughost can.
#ifndef MODULE_KIND_H
#define MODULE_KIND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How many bytes of a file are enough to tell its kind.
constexpr std::size_t module_kind_head = 4096;

// The largest module file that plughost reads to check it, and that limit as messages say it.
constexpr std::uint64_t module_read_limit = std::uint64_t{256} << 20;
constexpr const char *module_read_limit_text = "256 MiB";

struct module_kind {
    enum class format { none, elf, pe };
    format is = format::none;
    unsigned bits = 0;            // 32 or 64
    std::string machine;          // "x86-64", "i386", ...
    bool shared_library = false;  // an ELF shared object, a Windows DLL
    bool big_endian = false;      // an ELF file of the other byte order than x86's
    std::string first_bytes;      // for a file of neither format: its first bytes, as hex

    // "a 64-bit ELF shared library for x86-64", "a 64-bit big-endian ELF shared library for
    // s390x", "a 32-bit Windows DLL for i386", "no program file (it starts with 47 49 4D 50)".
    std::string description() const;
    bool same_target(const module_kind &other) const {
        return is == other.is && bits == other.bits && big_endian == other.big_endian && machine == other.machine;
    }
};

// The kind of the file whose first bytes (up to module_kind_head of them) are `head`.
module_kind module_kind_of(const std::vector<unsigned char> &head);

#endif
