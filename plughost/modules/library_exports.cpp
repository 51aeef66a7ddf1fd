// SPDX-License-Identifier: MIT
#include "modules/library_exports.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "modules/elf_image.h"
#include "modules/module_kind.h"
#include "modules/pe_image.h"
#include "system/input_file.h"
#include "system/open_file.h"

namespace {

// A library that brings more than these with it is read no further.
constexpr std::size_t bundled_limit = 16;

// The folders of a run path list, $ORIGIN (or ${ORIGIN}) as the library's own folder; an entry
// with another of the loader's names ($LIB, $PLATFORM) is left out.
std::vector<std::filesystem::path> run_folders(const std::string &list, const std::filesystem::path &origin) {
    std::vector<std::filesystem::path> folders;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        end = end == std::string::npos ? list.size() : end;
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        for (const std::string name : {"${ORIGIN}", "$ORIGIN"}) {
            if (entry.starts_with(name)) {
                entry = utf8_name(origin) + entry.substr(name.size());
            }
        }
        if (!entry.empty() && entry.find('$') == std::string::npos) {
            folders.push_back(utf8_path(entry));
        }
    }
    return folders;
}

// Each library that `image` needs and its run path finds, once, and those that they bring.
void add_bundled(const elf_image &image, const std::filesystem::path &path, std::vector<bundled_library> &bundled) {
    std::vector<std::filesystem::path> folders;
    for (const std::string &list : image.run_paths) {
        for (const std::filesystem::path &folder : run_folders(list, path.parent_path())) {
            folders.push_back(folder);
        }
    }
    for (const std::string &name : image.needed) {
        if (name.find('/') != std::string::npos) {
            continue;
        }
        for (const std::filesystem::path &folder : folders) {
            const std::filesystem::path candidate = folder / utf8_path(name);
            std::error_code unknown;
            if (!std::filesystem::is_regular_file(candidate, unknown)) {
                continue;
            }
            const std::string found = utf8_name(candidate.lexically_normal());
            const bool known =
                std::any_of(bundled.begin(), bundled.end(), [&found](const bundled_library &each) { return each.path == found; });
            if (!known && bundled.size() < bundled_limit) {
                bundled.push_back({found, {}, {}});
                // One that cannot be read is named all the same, with why.
                std::optional<elf_image> more;
                try {
                    const std::vector<unsigned char> file =
                        read_whole_input(found, module_read_limit, module_read_limit_text, "libraries");
                    more = read_elf_image(file, bundled.back().failure);
                } catch (const failure &unreadable) {
                    bundled.back().failure = unreadable.message;
                }
                if (more) {
                    bundled.back().imports = more->imports;
                    add_bundled(*more, candidate, bundled);
                }
            }
            break;
        }
    }
}

}  // namespace

library_linkage linkage_of(const std::vector<unsigned char> &file, const std::string &path, std::string &failure) {
    library_linkage linkage;
    if (looks_like_pe(file)) {
        linkage.windows = true;
        if (const std::optional<pe_image> image = read_pe_image(file, failure)) {
            for (const pe_export &each : image->exports) {
                linkage.exports.push_back(each.name.empty() ? "#" + std::to_string(each.ordinal) : each.name);
            }
            for (const pe_import &module : image->imports) {
                linkage.imports.insert(linkage.imports.end(), module.functions.begin(), module.functions.end());
            }
            linkage.thread_storage = image->thread_storage;
            linkage.thread_storage_bytes = image->thread_storage_bytes;
            linkage.bits = image->bits;
            linkage.constructors = image->constructors;
            linkage.destructors = image->destructors;
            linkage.dll_main_of_its_own = image->dll_main_of_its_own;
            linkage.thread_callbacks = image->thread_callbacks;
            linkage.entry_of_its_own = image->entry_of_its_own;
        }
        return linkage;
    }
    if (const std::optional<elf_image> image = read_elf_image(file, failure)) {
        linkage.exports = image->exports;
        linkage.imports = image->imports;
        linkage.thread_storage = image->thread_storage;
        linkage.at_load = image->at_load;
        add_bundled(*image, utf8_path(path), linkage.bundled);
    }
    return linkage;
}
