// SPDX-License-Identifier: MIT
// ELF shared libraries read from their bytes on any machine: either width, either byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modules/elf_image.h"

namespace {

using bytes = std::vector<unsigned char>;

// Bytes of an ELF file in the order and width it names, laid out as the fields require.
class elf_writer {
public:
    elf_writer(unsigned bits, bool big_endian) : bits_(bits), big_(big_endian) {}

    void put(std::size_t at, std::uint64_t value, std::size_t width) {
        if (file.size() < at + width) {
            file.resize(at + width, 0);
        }
        for (std::size_t k = 0; k < width; ++k) {
            file[at + (big_ ? width - 1 - k : k)] = static_cast<unsigned char>(value >> (8 * k));
        }
    }
    std::size_t address() const { return bits_ / 8; }

    bytes file;

private:
    unsigned bits_;
    bool big_;
};

// A shared library whose dynamic symbols are `names`, each defined and global, after an
// undefined one and a local one, which are not exports.
bytes elf_library(unsigned bits, bool big_endian, const std::vector<std::string> &names) {
    elf_writer elf(bits, big_endian);
    const bool wide = bits == 64;
    const std::size_t symbol = wide ? 24 : 16, section = wide ? 64 : 40;
    std::string strings(1, '\0');
    std::vector<std::size_t> offsets;
    for (const std::string &name : names) {
        offsets.push_back(strings.size());
        strings += name + '\0';
    }
    const std::size_t local = strings.size();
    strings += std::string("local_helper") + '\0';
    const std::size_t strings_at = 0x100, symbols_at = 0x200;
    const std::size_t symbol_count = names.size() + 3;  // the null symbol, an undefined and a local one
    const std::size_t sections_at = symbols_at + symbol_count * symbol;
    elf.file.resize(wide ? 64 : 52, 0);
    elf.file[0] = 0x7F, elf.file[1] = 'E', elf.file[2] = 'L', elf.file[3] = 'F';
    elf.file[4] = wide ? 2 : 1, elf.file[5] = big_endian ? 2 : 1, elf.file[6] = 1;
    elf.put(16, 3, 2);  // a shared object
    elf.put(wide ? 40 : 32, sections_at, elf.address());
    elf.put(wide ? 58 : 46, section, 2);
    elf.put(wide ? 60 : 48, 3, 2);  // null, the symbols, their names
    elf.put(strings_at + strings.size() - 1, 0, 1);
    std::copy(strings.begin(), strings.end(), elf.file.begin() + static_cast<std::ptrdiff_t>(strings_at));
    const auto put_symbol = [&](std::size_t index, std::size_t name, unsigned binding, std::uint16_t in_section) {
        const std::size_t at = symbols_at + index * symbol;
        elf.put(at, name, 4);
        elf.put(at + (wide ? 4 : 12), binding << 4 | 2, 1);
        elf.put(at + (wide ? 6 : 14), in_section, 2);
    };
    put_symbol(1, offsets.empty() ? 0 : offsets[0], 1, 0);  // undefined: an import
    put_symbol(2, local, 0, 5);                             // local
    for (std::size_t k = 0; k < names.size(); ++k) {
        put_symbol(3 + k, offsets[k], 1, 5);
    }
    const auto put_section = [&](std::size_t index, std::uint32_t type, std::uint32_t link, std::size_t offset,
                                 std::size_t size) {
        const std::size_t at = sections_at + index * section;
        elf.put(at + 4, type, 4);
        elf.put(at + (wide ? 24 : 16), offset, elf.address());
        elf.put(at + (wide ? 32 : 20), size, elf.address());
        elf.put(at + (wide ? 40 : 24), link, 4);
    };
    put_section(1, 11, 2, symbols_at, symbol_count * symbol);  // SHT_DYNSYM, names in section 2
    put_section(2, 3, 0, strings_at, strings.size());          // SHT_STRTAB
    return elf.file;
}

TEST(elf_image, reads_the_exports_of_either_width_and_byte_order) {
    for (const unsigned bits : {32u, 64u}) {
        for (const bool big_endian : {false, true}) {
            std::string failure;
            const auto image = elf_library(bits, big_endian, {"process", "another"});
            const std::optional<elf_image> read = read_elf_image(image, failure);
            ASSERT_TRUE(read) << bits << (big_endian ? " big" : " little") << "-endian: " << failure;
            EXPECT_EQ(read->bits, bits);
            EXPECT_EQ(read->big_endian, big_endian);
            EXPECT_EQ(read->exports, (std::vector<std::string>{"process", "another"})) << bits << " " << big_endian;
        }
    }
}

std::optional<elf_image> read_file(const std::string &path, std::string &failure) {
    std::ifstream in(path, std::ios::binary);
    const bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read_elf_image(file, failure);
}

TEST(elf_image, reads_a_plug_in_of_this_build) {
    std::string failure;
    const std::optional<elf_image> read = read_file(PLUGIN_DIRECTORY "/colormap_word12.so", failure);
    ASSERT_TRUE(read) << failure;
    EXPECT_EQ(read->exports, std::vector<std::string>{"process"});
    // Nothing of its own runs at load: the start-up code's entry in each array at most, but in a
    // build for a sanitizer, whose instrumentation adds its own.
    const bool sanitized = std::any_of(read->imports.begin(), read->imports.end(), [](const std::string &name) {
        return name.starts_with("__asan_") || name.starts_with("__tsan_") || name.starts_with("__sanitizer_cov");
    });
    EXPECT_TRUE(sanitized || read->at_load.init_entries <= 1u) << read->at_load.init_entries;
    EXPECT_TRUE(sanitized || read->at_load.fini_entries <= 1u) << read->at_load.fini_entries;
    EXPECT_EQ(read->at_load.preinit_entries, 0u);
    EXPECT_FALSE(read->at_load.resolver);
    EXPECT_FALSE(read->at_load.own_init);
    EXPECT_FALSE(read->at_load.own_fini);
}

// What the loader runs of a library's own, as this target's toolchain links it.
TEST(elf_image, reads_what_runs_at_load_of_this_targets_libraries) {
    std::string failure;
    const std::optional<elf_image> constructor = read_file(BROKEN_PLUGIN_DIRECTORY "/colormap_constructor.so", failure);
    ASSERT_TRUE(constructor) << failure;
    EXPECT_EQ(constructor->at_load.init_entries, 2u);
    EXPECT_FALSE(constructor->at_load.resolver);
    EXPECT_FALSE(constructor->at_load.own_init);
    EXPECT_FALSE(constructor->at_load.own_fini);
    // A function of its own in place of the start-up code's .init, named by DT_INIT.
    const std::optional<elf_image> init = read_file(BROKEN_PLUGIN_DIRECTORY "/colormap_init_function.so", failure);
    ASSERT_TRUE(init) << failure;
    EXPECT_TRUE(init->at_load.own_init);
    EXPECT_FALSE(init->at_load.own_fini);
    const std::string resolver_path = BROKEN_PLUGIN_DIRECTORY "/colormap_load_resolver.so";
    if (!std::ifstream(resolver_path)) {
        GTEST_SKIP() << "this target has no indirect functions";
    }
    const std::optional<elf_image> resolver = read_file(resolver_path, failure);
    ASSERT_TRUE(resolver) << failure;
    EXPECT_TRUE(resolver->at_load.resolver);
    EXPECT_LE(resolver->at_load.init_entries, 1u);
}

TEST(elf_image, refuses_a_file_cut_short_anywhere_with_a_reason) {
    const bytes whole = elf_library(64, true, {"process"});
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::string failure;
        const std::optional<elf_image> read =
            read_elf_image({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}, failure);
        if (!read) {
            EXPECT_FALSE(failure.empty()) << size << " bytes";
        } else {
            // Cut within bytes that no field reads, the exports are still whole.
            EXPECT_EQ(read->exports, std::vector<std::string>{"process"}) << size << " bytes";
        }
    }
}

}  // namespace
